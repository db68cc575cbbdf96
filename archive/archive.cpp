/*
 * Entry points the platform calls on the archive module: start-up wipes the whole module record,
 * shut-down closes archives nothing references, and a static table supplies the archive-aware file
 * operations.
 */
#include "archive/archive.h"

#include <cstring>

#include "archive/archive_listing.h"
#include "archive/archive_state.h"
#include "archive/archive_table.h"
#include "archive/file_functions.h"

int ResetArchiveState() {
  std::memset(&ArchiveState(), 0, sizeof(ArchiveModuleState));
  return 0;
}

int ShutdownArchives() {
  CloseIdleArchives();
  return 0;
}

const FileFunctionTable& ArchiveFileFunctions() {
  static constexpr FileFunctionTable kTable = {
      FileOpen, FileClose,  FileTell,   FileSeek,      FileRead,     FileAtEnd,
      FileIdle, FileSetDir, FileGetDir, FileFindFirst, FileFindNext, FileFindClose,
  };
  return kTable;
}
