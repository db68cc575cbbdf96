// The file layer's part of the platform's start and shut-down.
#include <csignal>

#include "platform/base/base.h"
#include "platform/base/drive_root.h"

namespace vardel {
namespace {

struct sigaction fileSizeAction {};

}  // namespace

// A write beyond the file-size limit (ulimit -f) would end the process with
// SIGXFSZ; ignored, it fails with EFBIG like a write onto a full disk, and
// the save that made it reports its failure.
void StartFileLayer() {
  HoldWorkingDirectoryAsDriveRoot();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &fileSizeAction);
}

void StopFileLayer() {
  ReleaseDriveRoot();
  sigaction(SIGXFSZ, &fileSizeAction, nullptr);
}

}  // namespace vardel
