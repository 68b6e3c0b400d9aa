// The watch list's files: a ".wat" file holds a list as XML, <watchlist version="1"> with one <item> a
// top item and the kept values as its attributes; a comment file is UTF-8 "name,comment" lines. Both
// are written whole through ReplaceFile, so a failed write leaves the old file as it was.
#pragma once

#include "components/target/watch/WatchComments.h"
#include "components/target/watch/WatchList.h"

#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// Each answers false or nothing with the translated reason in why.
bool SaveWatchFile(const std::string& path, const std::vector<KWKeptItem>& items, std::u16string& why);
std::optional<std::vector<KWKeptItem>> LoadWatchFile(const std::string& path, std::u16string& why);
bool SaveCommentFile(const std::string& path, const std::vector<KWComment>& comments, std::u16string& why);
std::optional<std::vector<KWComment>> LoadCommentFile(const std::string& path, std::u16string& why);

} // namespace kwtarget
