// What the platform calls on the archive module: its start clears the
// module and installs the archive-aware file operations, its shut-down
// closes the archives that no open file still uses.
#pragma once

#include "platform/base/base.h"

// The platform's start: clears every table and setting of the archive
// module, closing nothing. Its shut-down: closes every archive that no open
// file still uses.
int ResetArchiveState();
int ShutdownArchives();

// The twelve archive-aware operations, in FileFunctionTable's slot order.
const FileFunctionTable& ArchiveFileFunctions();
