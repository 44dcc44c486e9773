/*
 * Keeps each string as a heap CFStringObject holding the exact bytes it was made from. Each
 * creator shown checks the bytes with Encodable and builds the object through NewString. Readers
 * go through TextOf, which gives an empty text for a null reference or one StringOf does not
 * resolve. Constant strings are interned in one process-wide map guarded by a mutex, so equal
 * texts share a reference.
 */
#include "platform/corefoundation/CFString.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>

#include "platform/corefoundation/CFStringObject.h"

namespace platform {

namespace {

// Only ASCII inspects the bytes, each of which must be below 128. Mac Roman and UTF-8 accept any
// bytes, and any other encoding fails, so creation returns null.
bool Encodable(const std::string& text, CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingASCII:
      return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingUTF8:
      return true;
    default:
      return false;
  }
}

CFStringObject* StringOf(CFStringRef ref) { return CFObjectOf<CFStringObject>(ref, kCFStringTypeID); }

}  // namespace

const std::string& TextOf(CFStringRef string) {
  // Static, so the returned reference stays valid even when there is no object to read from.
  static const std::string kEmpty;
  const CFStringObject* object = StringOf(string);
  return object ? object->mText : kEmpty;
}

// Null when allocation fails, so every creator built on this may return null.
CFStringRef NewString(std::string text) { return new (std::nothrow) CFStringObject(std::move(text)); }

}  // namespace platform

extern "C" {

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (!text || !platform::Encodable(text, encoding)) return nullptr;
  return platform::NewString(text);
}

CFStringRef CFStringCreateWithCStringNoCopy(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding,
                                            CFAllocatorRef) {
  return CFStringCreateWithCString(allocator, text, encoding);
}

CFStringRef CFStringCreateWithPascalString(CFAllocatorRef, ConstStr255Param text, CFStringEncoding encoding) {
  if (!text) return nullptr;
  // The first byte is the length and the text follows it: a first byte of 3 takes bytes 1 to 3.
  std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
  if (!platform::Encodable(bytes, encoding)) return nullptr;
  return platform::NewString(std::move(bytes));
}

CFStringRef CFStringMakeConstantString(const char* text) {
  static std::mutex mutex;
  // The first call for a text creates the string; later calls return that same pointer without
  // retaining it.
  static auto* strings = new std::map<std::string, CFStringRef>;  // kept until exit, like the Mac's
  std::lock_guard<std::mutex> lock(mutex);
  auto found = strings->find(text);
  if (found != strings->end()) return found->second;
  CFStringRef string = platform::NewString(text);
  strings->emplace(text, string);
  return string;
}

CFIndex CFStringGetLength(CFStringRef string) { return static_cast<CFIndex>(platform::TextOf(string).size()); }

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  // As the Mac counts it: three bytes for each UTF-16 unit of a length.
  const CFIndex perCharacter = encoding == kCFStringEncodingUTF8 ? 3 : 1;
  // A negative length, or one whose tripled size would overflow, gives kCFNotFound; a UTF-8 length
  // of 10 gives 30.
  if (length < 0 || length > std::numeric_limits<CFIndex>::max() / perCharacter) return kCFNotFound;
  return length * perCharacter;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  const std::string& text = platform::TextOf(string);
  // The buffer must exceed the text by at least one byte, so "abc" needs a bufferSize of 4.
  if (!string || !buffer || bufferSize < 1 || static_cast<size_t>(bufferSize) <= text.size() ||
      !platform::Encodable(text, encoding)) {
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options) {
  // Copies are taken so that lowering the case leaves the strings untouched; the order is then
  // byte by byte.
  std::string x = platform::TextOf(a), y = platform::TextOf(b);
  if (options & kCFCompareCaseInsensitive) {
    auto lower = [](std::string& s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(x);
    lower(y);
  }
  const int order = x.compare(y);
  return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

}  // extern "C"
