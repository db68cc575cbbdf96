// The open archives: each one opened once, shared by reference count, kept
// open while idle until the table fills up or the platform shuts down.
#pragma once

#include "archive/archive_context.h"

inline constexpr int kArchiveTableSize = 512;

// The slot index of the archive under `path` (byte for byte), opened when it
// is not open yet, with its reference count raised; -1 when the path is
// longer than 255 bytes, the file is no valid archive, or the table is full
// of archives in use. `hint` is a slot index to try first, or -1.
int AcquireArchive(const char* path, int hint);
int ReleaseArchive(int slot);  // 0; -1 for a free slot or an idle archive
void CloseIdleArchives();

// The context of an occupied slot.
ArchiveContext* ArchiveContextOf(int slot);

// Opens the archive file into a cleared context: 0, or -1 with the context
// still cleared. `keyString` is null for the derived default key.
int OpenArchiveFile(ArchiveContext* context, const char* path, const char* keyString);
int CloseArchiveFile(ArchiveContext* context);
