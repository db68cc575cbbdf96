// The archive module inside the platform: the platform's start clears it and
// installs its file operations, the image loader reads images out of
// archives through them, and the shut-down closes only idle archives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "archive/archive_state.h"
#include "archive/file_functions.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;

// A 1 x 1 raw BGRA image, which only the archive module's decoder reads.
Bytes OnePixelBgra() {
  Bytes file = BytesOf("BGRA");
  for (std::uint32_t field : {0x08080808u, 1u, 1u}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
  }
  file.insert(file.end(), {1, 2, 3, 4});
  return file;
}

class PlatformArchives : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    folder_.writeArchive("art.dxa", PackFolder("", {PackFile("dot.bgra", OnePixelBgra())}));
    folder_.writeArchive("system.dxa", SampleTree());
    vardel::InstallBackend(std::make_unique<vardel::HeadlessBackend>(vardel::HeadlessSetup{}));
  }
  void TearDown() override {
    PlatformShutdown();
    ArchiveTest::TearDown();
  }
};

TEST_F(PlatformArchives, StartInstallsTheArchiveSetAndShutdownClosesOnlyIdleArchives) {
  ArchiveState().lookupCache.prefixLength = 7;  // left over from before the start
  ASSERT_EQ(PlatformStart(), 0);
  EXPECT_EQ(ArchiveState().lookupCache.prefixLength, 0);
  const FileFunctionTable& files = vardel::ActiveFileFunctions();
  EXPECT_EQ(std::memcmp(&files, &ArchiveFileFunctions(), sizeof files), 0);

  const int image = LoadImageFile("art/dot.bgra", 0);
  EXPECT_NE(image, -1);
  const FileHandle held = files.open("system/b.wav", 0, 1, 0);
  ASSERT_NE(held, 0u);
  EXPECT_EQ(ArchiveState().archiveCount, 2);

  ReleaseImage(image, 0);
  PlatformShutdown();
  EXPECT_EQ(ArchiveState().archiveCount, 1);
  for (const ArchiveSlot* slot : ArchiveState().archives) {
    if (slot != nullptr) {
      EXPECT_EQ(slot->referenceCount, 1);
    }
  }
  char bytes[5];
  EXPECT_EQ(FileRead(bytes, sizeof bytes, 1, held), 1);
  EXPECT_EQ(std::string(bytes, sizeof bytes), "bravo");
}

}  // namespace
