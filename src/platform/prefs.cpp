// In-memory stand-in until the file-backed store lands.
#include "platform/prefs.h"

#include <map>

#include "platform/world.h"

namespace ps {
namespace {
// Made on first use, so code that runs before main can already call Prefs. std::less<> lets find
// and count take a string_view as it is; erase and operator[] get a std::string built from it.
std::map<std::string, std::string, std::less<>>& Strings() {
  static std::map<std::string, std::string, std::less<>> m;
  return m;
}
std::map<std::string, int, std::less<>>& Ints() {
  static std::map<std::string, int, std::less<>> m;
  return m;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int def) {
  auto it = Ints().find(key);
  return it == Ints().end() ? def : it->second;
}
void Prefs::SetInt(std::string_view key, int value) {
  // A key holds an int or a string, not both: after SetString("a", "x") and SetInt("a", 3),
  // GetInt("a") gives 3 and GetString("a") gives its default.
  Strings().erase(std::string(key));
  Ints()[std::string(key)] = value;
}
std::string Prefs::GetString(std::string_view key, std::string_view def) {
  auto it = Strings().find(key);
  return it == Strings().end() ? std::string(def) : it->second;
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Ints().erase(std::string(key));
  Strings()[std::string(key)] = std::string(value);
}
bool Prefs::HasKey(std::string_view key) { return Ints().count(key) || Strings().count(key); }
void Prefs::DeleteKey(std::string_view key) {
  Ints().erase(std::string(key));
  Strings().erase(std::string(key));
}
void Prefs::DeleteAll() {
  Ints().clear();
  Strings().clear();
}
void Prefs::Flush() {}
Prefs::Batch::Batch() = default;
Prefs::Batch::~Batch() = default;

}  // namespace ps
