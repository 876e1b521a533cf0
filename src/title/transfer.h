#pragma once
// The save transfer's exchange with the maker's server (setting "server_base"): the upload
// of password, date and transfer text, which answers a new transfer ID; the fetch of the
// transfer file "<ID>.dat"; and the drop of an ID. A transfer file is the password, CR LF,
// the date "yyyy/MM/dd", CR LF, then the 183 lines of the transfer text.
//
// Everything the server answers is checked here before the dialogs use it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http.h"

namespace ps::transfer {

// Game seconds a request may take before the dialogs give up on it.
inline constexpr float kTimeOut = 10;
// An ID longer than this is no ID the server made.
inline constexpr std::size_t kMaxIdBytes = 128;

HttpRequestPtr Upload(const std::string& pass, const std::string& date, const std::string& data);
// The ID goes into the path as one segment, every byte outside A-Z a-z 0-9 - . _ ~ encoded.
HttpRequestPtr Fetch(std::string_view id);
// Nobody waits for it; it outlives whoever sent it.
HttpRequestPtr Drop(const std::string& id);
std::string FileUrl(std::string_view id);

// The device's date as a transfer file writes it.
std::string Today();

// The pieces of a transfer file between its CR LF pairs, empty ones kept.
std::vector<std::string_view> Pieces(std::string_view file);

// Whether an upload's answer can be a transfer ID: not empty, at most kMaxIdBytes, UTF-8
// without control characters (an error page or a cut-off answer is none).
bool IsTransferId(std::string_view reply);

// What the server keeps of an upload: it answers exactly what was sent, in its order; what
// it adds after the transfer text is not read.
bool IsReadBackOf(std::string_view file, const std::string& pass, const std::string& date,
                  const std::string& data);

// The outcome of a restore's fetched file, against the typed password and today's date.
enum class RestoreCheck {
  Ok = -1,
  Invalid = 0,       // not a whole transfer file with a sound transfer text
  WrongPassword = 1,
  Expired = 2,       // not uploaded today, by this device's clock
};
RestoreCheck CheckRestore(std::string_view file, std::string_view pass, std::string_view today);

}  // namespace ps::transfer
