// The tutorials' player data: the progress file and the skip event.
#include "data/custom_events.h"
#include "data/persistent_data_storage.h"
#include "data/player_files.h"

// Parsing happens inside the acceptor, so the text is parsed once and one that does not parse is
// kept aside by Read. The result is empty both then and when there is no file.
std::optional<TutorialProgress> PersistentDataStorage::ReadTutorialProgressFile() {
  std::optional<TutorialProgress> progress;
  PlayerFiles::Read(PlayerFiles::PathOf(PlayerFiles::TutorialProgressFile),
                    [&progress](std::string_view text) {
                      progress = TutorialProgressJson::Parse(text);
                      return progress.has_value();
                    });
  return progress;
}

// Passes on the result of the write, so the caller can tell whether the progress was stored.
bool PersistentDataStorage::WriteTutorialProgressFile(const TutorialProgress& progress) {
  return PlayerFiles::Write(PlayerFiles::PathOf(PlayerFiles::TutorialProgressFile),
                            TutorialProgressJson::Serialize(progress));
}

void PersistentDataStorage::DeleteTutorialProgressFile() {
  PlayerFiles::Delete(PlayerFiles::PathOf(PlayerFiles::TutorialProgressFile));
}

void PersistentDataStorage::SendTutorialSkippedEvent(const std::string& tutorialType,
                                                     int32_t progression) {
  // Body and Key come from the same event type and must stay paired.
  CustomEvents::Parameters body = CustomEvents::TutorialSkipped::Body(tutorialType, progression);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::TutorialSkipped::Key), body);
}
