/*
 * Turns WAV bytes into mono float clips and back, and reads clips at arbitrary times. Decoding
 * first walks the chunks, noting the format and a view of the data, and converts samples only
 * after both are found and checked, so the two chunks may come in either order. LoadWavFile only
 * reads the bytes and hands them to DecodeWav, and failures go through Fail, which returns null.
 */
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Little-endian whatever the host's byte order. The caller must ensure that four bytes exist at
// `at`; the unsigned char casts stop bytes of 0x80 and up from sign-extending.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

std::shared_ptr<const SoundClip> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

float SoundClip::Sample(double seconds, bool loop) const {
  const size_t n = samples.size();
  if (n == 0 || sampleRate <= 0 || !std::isfinite(seconds)) return 0;
  double at = seconds * sampleRate;
  if (loop) {
    at = std::fmod(at, static_cast<double>(n));
    if (at < 0) at += static_cast<double>(n);
  } else if (at < 0 || at >= static_cast<double>(n)) {
    return 0;
  }
  // After a negative time wraps, adding n can round up to n itself; the min keeps the index in
  // range.
  const size_t i = std::min(static_cast<size_t>(at), n - 1);
  const double frac = at - static_cast<double>(i);
  // With four samples, position 3.25 blends a quarter of the way from samples[3] to samples[0]
  // when looping, or towards silence when not.
  const float next = i + 1 < n ? samples[i + 1] : (loop ? samples[0] : 0.0f);
  return static_cast<float>(samples[i] + (next - samples[i]) * frac);
}

std::shared_ptr<const SoundClip> DecodeWav(std::string_view b, std::string* error) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return Fail(error, "not a RIFF/WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap round, and a
    // huge size is caught without computing body + size.
    if (size > b.size() - body) return Fail(error, "a chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return Fail(error, "the format chunk is too short");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: its sub-format
      haveFormat = true;
    } else if (id == "data") {
      data = b.substr(body, size);
      haveData = true;
    }
    // A 5-byte body starting at 20 puts the next header at 26. If the final pad byte is absent,
    // `at` lands past the end and the loop stops.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) return Fail(error, "no format or no data chunk");
  const bool pcm16 = format == 1 && bits == 16;
  const bool float32 = format == 3 && bits == 32;
  if (!pcm16 && !float32) return Fail(error, "only 16-bit PCM and 32-bit float are read");
  if (channels < 1 || channels > 2) return Fail(error, "only mono and stereo are read");
  if (rate < 1000 || rate > 384000) return Fail(error, "the sample rate is out of range");

  auto clip = std::make_shared<SoundClip>();
  clip->sampleRate = rate;
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
  const size_t frames = data.size() / (bytesPerSample * static_cast<size_t>(channels));
  clip->samples.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const size_t at = (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * bytesPerSample;
      if (pcm16) {
        sum += static_cast<float>(static_cast<int16_t>(U16(data, at))) / 32768.0f;
      } else {
        const uint32_t raw = U32(data, at);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        // NaN or infinity becomes silence, so it cannot spread through the mix.
        sum += std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      }
    }
    clip->samples[f] = sum / static_cast<float>(channels);
  }
  return clip;
}

std::shared_ptr<const SoundClip> LoadWavFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "the file does not open");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeWav(bytes, error);
}

std::string EncodeWav(const SoundClip& clip) {
  const uint32_t dataSize = static_cast<uint32_t>(clip.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataSize);
  out += "RIFF";
  // The RIFF size leaves out its own 8 header bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + dataSize);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(clip.sampleRate));
  Put32(out, static_cast<uint32_t>(clip.sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataSize);
  for (float s : clip.samples) {
    const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps 1.0 within int16_t, where 32768 would not fit; DecodeWav divides by
    // 32768, so 1.0 reads back as about 0.99997.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
  }
  return out;
}

}  // namespace engine
