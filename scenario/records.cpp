// The one instance of the player's records, zero-filled at program start.
#include "scenario/records.h"

PlayerRecords gPlayer;
