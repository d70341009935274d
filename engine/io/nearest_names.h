#pragma once
// The names a misspelt one was probably meant to be, for messages such as
// "unknown field 'InitialSped' of LevelManager (did you mean InitialSpeed?)".

#include <string>
#include <string_view>
#include <vector>

namespace nr {

// Up to three of names closest to wrong, closest first: those within a few edits (letter case
// ignored), or that contain it. Empty when none is near.
std::vector<std::string> NearestNames(std::string_view wrong,
                                      const std::vector<std::string>& names);

// " (did you mean A, B or C?)", or "" when no name is near.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& names);

}  // namespace nr
