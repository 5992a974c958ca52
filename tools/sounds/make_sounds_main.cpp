// Writes the game's sound clips from their designs (tools/sounds/sound_designs.h).
//
//   make_sounds [--out DIR] [--report] [ID...]
//
// Every design (or only the ids given) is rendered and written as DIR/<id>.wav, DIR being the
// shipped resources/Audio by default. `--report` prints each clip's figures instead of writing:
// length, peak, RMS, loudest 50 ms, spectral centroid, attack. Exits with 2 on a usage error or
// an unknown id, 1 when a file cannot be written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sounds/sound_analysis.h"
#include "tools/sounds/sound_designs.h"

namespace {

const char* const kDefaultFolder = TRAINER_RESOURCE_DIR "/Audio";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "make_sounds: " << problem << "\n";
  std::cerr << "usage: make_sounds [--out DIR] [--report] [ID...]\n";
  return 2;
}

// Writes beside the target and renames, so a failed run never leaves half a file.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = kDefaultFolder;
  bool report = false;
  std::vector<const SoundDesigns::Design*> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out") {
      if (++i >= argc) return Usage("--out needs a folder");
      folder = argv[i];
    } else if (arg == "--report") {
      report = true;
    } else if (arg == "--help" || arg == "-h") {
      return Usage("");
    } else if (const SoundDesigns::Design* d = SoundDesigns::Find(arg)) {
      chosen.push_back(d);
    } else {
      return Usage("no sound is called " + arg);
    }
  }
  if (chosen.empty())
    for (const SoundDesigns::Design& d : SoundDesigns::All()) chosen.push_back(&d);

  std::error_code error;
  if (!report) std::filesystem::create_directories(folder, error);
  int failures = 0;
  for (const SoundDesigns::Design* d : chosen) {
    const engine::SoundClip clip = d->render();
    if (report) {
      const SoundAnalysis::Figures f = SoundAnalysis::Measure(clip);
      std::printf("%-44s %6.3f s  peak %6.1f  rms %6.1f  loudest %6.1f dBFS  centroid %6.0f Hz  attack %5.3f s\n",
                  d->id.c_str(), f.seconds, f.peakDb, f.rmsDb, f.loudestDb, f.centroidHz,
                  f.attackSeconds);
      continue;
    }
    const std::filesystem::path path = folder / (d->id + ".wav");
    if (!WriteFile(path, engine::EncodeWav(clip))) {
      std::cerr << "make_sounds: cannot write " << path.string() << "\n";
      ++failures;
    }
  }
  if (!report) std::cout << "make_sounds: " << chosen.size() - failures << " clips in " << folder.string() << "\n";
  return failures ? 1 : 0;
}
