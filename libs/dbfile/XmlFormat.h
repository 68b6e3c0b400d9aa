// The XML form of a key, written by SaveXMLFile and Serialize and read by LoadXMLFile and Unserialize
// (README.md beside this file describes it).
#pragma once

#include "Tree.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kwdb {

// The deepest nesting of keys below the document's own key that a document may hold. A document nested
// deeper is refused when it is read, and a key whose sub-keys nest deeper is not written, so that every
// file written can be read back.
inline constexpr std::size_t kMaxDocumentDepth = 4096;

inline constexpr std::string_view kRootElement = "kwdb";
inline constexpr std::string_view kFormatVersion = "1";

// The document of key's values and sub-keys; raw puts it on one line, without indentation. Nothing when
// the sub-keys nest deeper than kMaxDocumentDepth.
std::optional<std::string> WriteDocument(const Key& key, bool raw);
// The same document handed to sink a piece at a time, so that a large one needs no buffer of its size;
// false when the sub-keys nest too deep or sink answered false.
using DocumentSink = std::function<bool(std::string_view piece)>;
bool WriteDocument(const Key& key, bool raw, const DocumentSink& sink);
// A detached key holding the document's values and sub-keys, in document order; null when the text is
// not such a document, with the reason in error. The whole text is checked before the key is answered.
std::unique_ptr<Key> ReadDocument(std::string_view utf8, std::string& error);

} // namespace kwdb
