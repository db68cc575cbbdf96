/*
 * Supplies the platform with a constant table of the twelve archive-aware file operations, in
 * FileFunctionTable's slot order.
 */
#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/file_functions.h"

const FileFunctionTable& ArchiveFileFunctions() {
  static constexpr FileFunctionTable kTable = {
      FileOpen, FileClose,  FileTell,   FileSeek,      FileRead,     FileAtEnd,
      FileIdle, FileSetDir, FileGetDir, FileFindFirst, FileFindNext, FileFindClose,
  };
  return kTable;
}
