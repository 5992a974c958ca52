#pragma once
// Which texts of a language's string table a run of the app drew: every label drawn at a look is
// kept (tags dropped, blanks folded, letter case ignored), and a key counts as drawn when one
// kept text holds the words of its text in order, its placeholders ("{0}", "{1:N0}") standing for
// anything. A text of placeholders only, or the untranslated mark, has no words to look for.
// Each run writes the keys it drew to `<folder>/drawn-<run>-<code>.txt`; the report
// `<folder>/undrawn-<code>.txt` lists the keys that none of the runs written so far drew.
//
//   DrawnKeys keys;
//   keys.Look(world);  // at every look
//   keys.Write("text-keys", "tour", "it");

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/unicode.h"
#include "ui/localization/localization_manager.h"

namespace testing_support {

class DrawnKeys {
 public:
  // Lower case of the letters the tables use (Latin, Latin-1, Cyrillic), tags and blanks dropped.
  static std::string Fold(std::string_view text) {
    std::u32string in = engine::ui_text::DecodeUtf8(text), out;
    bool blank = true;
    for (size_t i = 0; i < in.size(); ++i) {
      char32_t c = in[i];
      if (c == U'<') {
        const size_t end = in.find(U'>', i);
        if (end != std::u32string::npos) {
          i = end;
          continue;
        }
      }
      if (c == U' ' || c == U'\n' || c == U'\t' || c == 0xA0 || c == 0x202F || c == 0x200B) {
        if (!blank) out += U' ';
        blank = true;
        continue;
      }
      if (c == 0x2011) c = U'-';
      if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
          (c >= 0x410 && c <= 0x42F))
        c += 0x20;
      else if (c >= 0x400 && c <= 0x40F)
        c += 0x50;
      out += c;
      blank = false;
    }
    while (!out.empty() && out.back() == U' ') out.pop_back();
    return engine::ui_text::EncodeUtf8(out);
  }

  // The words of a table's text between its placeholders, folded; empty when it has none.
  static std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    // Tags first: one may hold a placeholder ("<color={0}>"), which would split it in two.
    std::string rest, piece;
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t end = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
      if (end == std::string_view::npos) {
        rest += text[i];
      } else {
        i = end;
      }
    }
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '{' && i + 1 < rest.size() && rest[i + 1] >= '0' && rest[i + 1] <= '9') {
        const size_t end = rest.find('}', i);
        if (end != std::string::npos) {
          pieces.push_back(piece);
          piece.clear();
          i = end;
          continue;
        }
      }
      piece += rest[i];
    }
    pieces.push_back(piece);
    std::vector<std::string> words;
    for (const std::string& p : pieces) {
      const std::string folded = Fold(p);
      const bool letters = std::any_of(folded.begin(), folded.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || std::isalpha(static_cast<unsigned char>(c));
      });
      if (letters) words.push_back(folded);
    }
    return words;
  }

  // The labels the screen draws now.
  void Look(engine::World& world) {
    engine::UISystem& ui = engine::UISystem::Of(world);
    ui.Update();
    for (const engine::DrawItem& item : ui.BuildDrawList()) {
      auto* label = dynamic_cast<engine::Label*>(item.graphic);
      if (!label || item.hidden || item.alpha < 0.95f) continue;
      if (label->EffectiveColor().a * item.alpha <= 0.05f || label->Text().empty()) continue;
      texts_.insert(Fold(label->Text()));
    }
  }

  // The table's keys these looks drew, and those without words to look for.
  std::set<std::string> Drawn(const LocalizationManager::StringTable& table,
                              std::set<std::string>* wordless = nullptr) const {
    std::set<std::string> drawn;
    for (const auto& [key, text] : table) {
      const std::vector<std::string> pieces =
          text == LocalizationManager::kUntranslated ? std::vector<std::string>{} : Pieces(text);
      if (pieces.empty()) {
        if (wordless) wordless->insert(key);
        continue;
      }
      for (const std::string& shown : texts_) {
        size_t at = 0;
        bool all = true;
        for (const std::string& p : pieces) {
          at = shown.find(p, at);
          if (at == std::string::npos) {
            all = false;
            break;
          }
          at += p.size();
        }
        if (all) {
          drawn.insert(key);
          break;
        }
      }
    }
    return drawn;
  }

  // Writes the keys of language `code` this run drew, and the report of those no run drew yet.
  void Write(const std::string& folder, const std::string& run, const std::string& code) const {
    LocalizationManager::StringTable table;
    const std::optional<std::string> xml =
        engine::LoadTextResource(LocalizationManager::ResourcePath(code));
    if (!xml || !LocalizationManager::ParseStringTable(*xml, table)) return;
    std::filesystem::create_directories(folder);
    std::set<std::string> wordless;
    {
      std::ofstream out(folder + "/drawn-" + run + "-" + code + ".txt");
      for (const std::string& key : Drawn(table, &wordless)) out << key << "\n";
    }
    std::set<std::string> drawn;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      const std::string tail = "-" + code + ".txt";
      if (name.rfind("drawn-", 0) != 0 || name.size() < tail.size() ||
          name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        continue;
      std::ifstream in(entry.path());
      for (std::string key; std::getline(in, key);) drawn.insert(key);
    }
    std::map<std::string, std::string> undrawn;
    for (const auto& [key, text] : table)
      if (!drawn.count(key) && !wordless.count(key)) undrawn.emplace(key, text);
    std::ofstream out(folder + "/undrawn-" + code + ".txt");
    out << "# " << undrawn.size() << " of " << table.size() << " keys never drawn ("
        << wordless.size() << " without words left out)\n";
    for (const auto& [key, text] : undrawn) out << key << "\t" << text << "\n";
  }

 private:
  std::set<std::string> texts_;
};

}  // namespace testing_support
