target_sources(Utility PRIVATE
  Exceptions.cpp
)
