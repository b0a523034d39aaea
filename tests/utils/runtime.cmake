# threads, pool, time, conversions, RAID and size tests
