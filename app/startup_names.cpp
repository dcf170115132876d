// Start-up names: the command-line file as given, relative names with a folder made absolute.
#include "app/startup_names.h"

#include "platform/path_rules.h"

// Splits the program's path and the first argument into the names start-up needs. currentFile is
// settled first, because the extension and the file's folder are both cut from its final form.
StartupNames StartupNamesOf(const std::string& exePath, const std::vector<std::string>& args,
                            const platform::OsValues& os,
                            const std::function<std::string(const std::string&)>& absolute) {
  const platform::PathStyle style = os.pathStyle;
  StartupNames names;
  names.currentFile = args.empty() ? std::string() : args.front();
  if (!platform::IsAbsolutePath(names.currentFile, style) &&
      !platform::DirectoryPart(names.currentFile, style).empty()) {
    names.currentFile = absolute(names.currentFile);
  }
  names.fileExt = platform::Extension(names.currentFile, style);
  names.programDir = platform::DirectoryPart(exePath, style) + os.pathDelim;
  const std::string fileFolder = platform::DirectoryPart(names.currentFile, style);
  // For "\a.cpp" the folder part is "\", so fileDir stays "\". The length alone is not enough,
  // since a one-letter folder name also has size 1.
  const bool loneRoot = style == platform::PathStyle::Windows && fileFolder.size() == 1 &&
                        platform::IsAbsolutePath(fileFolder, style);
  names.fileDir = loneRoot ? fileFolder : fileFolder + os.pathDelim;
  return names;
}
