target_sources(Utility PRIVATE
  Exceptions.cpp
  # logging
  Logger.cpp
  LogText.cpp
  LogRotation.cpp
  LogFile.cpp
  ProcessLog.cpp
  # configuration
  InstallHome.cpp
  KeyValueParser.cpp
  PreferenceTable.cpp
  Preferences.cpp
  PreferencesFile.cpp
  AtomicFile.cpp
  # files and folders
  FileSearch.cpp
  Folders.cpp
  KeptFolderNames.cpp
  FileHelper.cpp
  ParsedFileCache.cpp
  RegularFile.cpp
)
