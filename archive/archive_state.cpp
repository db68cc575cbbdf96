/*
 * Holds the module's single state record, zero-initialised on first use.
 */
#include "archive/archive_state.h"

ArchiveModuleState& ArchiveState() {
  static ArchiveModuleState state{};
  return state;
}
