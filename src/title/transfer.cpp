/*
 * Builds the requests that store, fetch and drop a transfer file, and judges what comes back. A
 * file is text split by CR LF, with the password first, the date second and the data after them;
 * Upload sends the same three values, and IsReadBackOf and CheckRestore rely on that order.
 */
#include "title/transfer.h"

#include "core/params.h"
#include "platform/base/clock.h"

namespace ps::transfer {
namespace {

constexpr std::string_view kUploadPath = "/pawstrike/user_make.php";
constexpr std::string_view kDropPath = "/pawstrike/user_delete.php";
constexpr std::string_view kFilesPath = "/pawstrike/";

// Well-formed UTF-8 without control characters.
bool IsPrintableUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    int more = 0;
    // The first byte tells how many bytes follow. 0x80 to 0xc1 and 0xf5 upwards cannot start a
    // character and are refused.
    if (c < 0x80) more = 0;
    else if (c >= 0xc2 && c <= 0xdf) more = 1;
    else if (c >= 0xe0 && c <= 0xef) more = 2;
    else if (c >= 0xf0 && c <= 0xf4) more = 3;
    else return false;
    // Refuses a character cut off at the end: with i = 0, more = 1 and size 1, the second byte
    // would lie outside the string.
    if (i + static_cast<size_t>(more) >= s.size() && more > 0) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0xc0) != 0x80) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

}  // namespace

HttpRequestPtr Upload(const std::string& pass, const std::string& date, const std::string& data) {
  return Http::Current().Post(Http::ServerUrl(kUploadPath),
                              {{"pass", pass}, {"date", date}, {"data", data}});
}

std::string FileUrl(std::string_view id) {
  return Http::ServerUrl(std::string(kFilesPath) + Http::Escape(id) + ".dat");
}

HttpRequestPtr Fetch(std::string_view id) { return Http::Current().Get(FileUrl(id)); }

HttpRequestPtr Drop(const std::string& id) {
  return Http::Current().Post(Http::ServerUrl(kDropPath), {{"file", id}});
}

std::string Today() { return Clock::NowText("yyyy/MM/dd"); }

// Returns views into the given text, which must outlive them. There is at least one piece, and a
// closing CR LF adds an empty one: "a\r\nb\r\n" gives "a", "b" and "".
std::vector<std::string_view> Pieces(std::string_view file) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const size_t end = file.find("\r\n");
    pieces.push_back(file.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    file.remove_prefix(end + 2);
  }
}

bool IsTransferId(std::string_view reply) {
  return !reply.empty() && reply.size() <= kMaxIdBytes && IsPrintableUtf8(reply);
}

bool IsReadBackOf(std::string_view file, const std::string& pass, const std::string& date,
                  const std::string& data) {
  const std::string sent = pass + "\r\n" + date + "\r\n" + data;
  // Only the beginning is compared, so the stored file may carry more after the data.
  return file.starts_with(sent) && Params::CheckRestoreData(file);
}

RestoreCheck CheckRestore(std::string_view file, std::string_view pass, std::string_view today) {
  // Must come first, as the lines below index the first two pieces directly.
  if (!Params::CheckRestoreData(file)) return RestoreCheck::Invalid;
  const std::vector<std::string_view> pieces = Pieces(file);
  if (pieces[0] != pass) return RestoreCheck::WrongPassword;
  // Dates are compared as text, so a file is accepted only on the day it names. A wrong password
  // is reported before an old date.
  if (pieces[1] != today) return RestoreCheck::Expired;
  return RestoreCheck::Ok;
}

}  // namespace ps::transfer
