#pragma once

// The four edition libraries each export one C entry point with a fixed name;
// everything else stays hidden.
#define DROVEX_EDITION_EXPORT __attribute__((visibility("default")))
