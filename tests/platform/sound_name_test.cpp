// Content names its sounds by bare name; nothing it writes reaches a file
// outside the sounds folder.
#include "platform/audio.h"
#include "platform/log.h"

#include <gtest/gtest.h>

TEST(SoundNames, NamesThatLeadOutOfTheSoundsFolderAreRefused) {
  for (const char* name : {"../../../etc/passwd", "/etc/passwd", "sub/clip", "..", ""}) {
    vk::LogCapture log;
    EXPECT_EQ(vk::SoundClip(name), nullptr) << name;
    EXPECT_TRUE(log.HasFragment("refused sound name")) << name;
  }
}
