target_sources(Utility PRIVATE)
