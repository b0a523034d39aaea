# Threads, pool, time, conversions, RAID and sizes.
target_sources(Utility PRIVATE
  Base64.cpp
  BuildTime.cpp
  Condition.cpp
  ControllerTime.cpp
  ConversionNumbers.cpp
  ConversionText.cpp
  DateTime.cpp
  Duration.cpp
  MailAddress.cpp
  MathHelper.cpp
  Mutex.cpp
  Raid.cpp
  RaidCapacity.cpp
  RandomGenerator.cpp
  SharedMutex.cpp
  SizeConversion.cpp
  SpanHolder.cpp
  StringHelper.cpp
  Thread.cpp
  ThreadPool.cpp
)
