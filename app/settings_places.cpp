// Choosing between the program's own folder and the user's configuration folder.
#include "app/settings_places.h"

#include "app/app_state.h"
#include "platform/files.h"
#include "platform/write_probe.h"

namespace {

// Gathers what is known about both folders into one set of facts, and a single function without
// file access turns them into a read path and a write path. Both entry points begin here and add
// the write probe's result themselves. Until they do, programWritable keeps its default of true.
SettingsPlaceFacts FactsOf(const std::string& programFile, const std::string& fileName) {
  SettingsPlaceFacts facts;
  facts.programFile = programFile;
  if (!AppState.UserConfigDir.empty()) {
    // Joined as plain text, so UserConfigDir has to end with its delimiter already.
    facts.userFile = AppState.UserConfigDir + fileName;
    facts.userFileExists = platform::FileExists(facts.userFile);
  }
  return facts;
}

}  // namespace

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts) {
  // With no user folder the program's file is returned even when unwritable, so neither path is
  // the empty userFile.
  if (facts.programWritable || facts.userFile.empty()) {
    return {facts.programFile, facts.programFile, false};
  }
  return {facts.userFileExists ? facts.userFile : facts.programFile, facts.userFile, true};
}

SettingsPlace PlaceForReading(const std::string& programFile, const std::string& fileName) {
  SettingsPlaceFacts facts = FactsOf(programFile, fileName);
  // Without a user copy the program's file is read either way.
  if (facts.userFileExists) facts.programWritable = platform::CanWriteFile(programFile);
  return ChooseSettingsPlace(facts);
}

SettingsPlace PlaceForWriting(const std::string& programFile, const std::string& fileName) {
  SettingsPlaceFacts facts = FactsOf(programFile, fileName);
  // Without a user folder the choice is the same either way, so the probe is skipped.
  if (!facts.userFile.empty()) facts.programWritable = platform::CanWriteFile(programFile);
  return ChooseSettingsPlace(facts);
}

void PrepareUserFolder(const SettingsPlace& place) {
  if (place.perUser) platform::CreateFolders(AppState.UserConfigDir);
}
