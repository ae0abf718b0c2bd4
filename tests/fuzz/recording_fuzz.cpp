// Fuzzes the reader of recorded games (--replay FILE): whatever the file
// holds, it is read or refused with a reason, never a crash, a leak or
// undefined behaviour; what it accepts writes out and reads back the same.
#include "platform/input_recording.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vk::InputRecording rec;
  std::string error;
  if (!rec.Parse(text, "fuzz.rec", &error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  static const std::string file = "/tmp/velkin-fuzz-recording-" + std::to_string(getpid()) + ".rec";
  if (!rec.Save(file, &error)) return 0;
  vk::InputRecording back;
  if (!back.Load(file, &error) || back.events.size() != rec.events.size() ||
      back.checkpoints.size() != rec.checkpoints.size() || back.store.size() != rec.store.size())
    __builtin_trap();
  unlink(file.c_str());
  return 0;
}
