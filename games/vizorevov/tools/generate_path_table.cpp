// Writes the grid-path table for a grid size (5 × 5 unless given):
//   vizorevov_path_table resources/TuningData/5x5.txt [width height]
// The output is what the game reads as "TuningData/{width}x{height}".

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/files.h"
#include "games/vizorevov/path_table.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s <output file> [width height]\n", argv[0]);
    return 2;
  }
  int width = 5, height = 5;
  if (argc == 4) {
    width = std::atoi(argv[2]);
    height = std::atoi(argv[3]);
  }
  if (width <= 0 || height <= 0 || width * height > 256) {
    std::fprintf(stderr, "unsupported grid size %dx%d\n", width, height);
    return 2;
  }
  int tracings = 0;
  std::string text = VizoRevov::GeneratePathTableText(width, height, &tracings);
  if (!engine::files::WriteAllText(argv[1], text)) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::printf("%dx%d: %d tracings, %zu cell sets, %zu characters\n", width, height, tracings,
              text.size() ? static_cast<size_t>(std::count(text.begin(), text.end(), ' ')) / 5 : 0,
              text.size());
  return 0;
}
