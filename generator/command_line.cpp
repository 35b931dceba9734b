#include "command_line.h"

#include <algorithm>

#include "patterns.h"
#include "platform.h"
#include "text.h"

namespace vorlix {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_wildcard(char c) { return c == '*' || c == '?' || c == '['; }
// File names ignore the letter case of ASCII letters, and so does matching.
unsigned char other_case(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

// One word with its quotes removed; quoted[i] tells whether text[i] was quoted,
// so that a quoted wildcard stays an ordinary byte.
struct Word {
  std::string text;
  std::vector<bool> quoted;
  bool is_pattern = false;

  void add(char c, bool in_quotes) {
    text += c;
    quoted.push_back(in_quotes);
    if (!in_quotes && is_wildcard(c)) is_pattern = true;
  }
};

// Reads the word that starts at *at (not a blank) and moves *at behind it.
Word read_word(std::string_view line, std::size_t* at) {
  Word word;
  std::size_t i = *at;
  while (i < line.size() && !is_blank(line[i])) {
    char c = line[i++];
    if (c != '"' && c != '\'') {
      word.add(c, false);
      continue;
    }
    // A quoted part runs to the next quote of its kind, or to the end.
    while (i < line.size() && line[i] != c) {
      if (c == '"' && line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') ++i;
      word.add(line[i++], true);
    }
    if (i < line.size()) ++i;  // the closing quote
  }
  *at = i;
  return word;
}

// Matches a bracket set whose "[" stands at pattern[*at]; on success moves
// *at behind its "]". A "[" without a closing "]" is no set (returns false
// with *matched untouched) and then stands for itself.
bool match_set(const Word& pattern, std::size_t* at, unsigned char c, bool* matched) {
  const std::string& p = pattern.text;
  std::size_t i = *at + 1;
  bool negated = i < p.size() && !pattern.quoted[i] && (p[i] == '!' || p[i] == '^');
  if (negated) ++i;
  std::size_t first = i;
  bool member = false;
  for (; i < p.size(); ++i) {
    if (p[i] == ']' && i > first && !pattern.quoted[i]) break;
    unsigned char low = static_cast<unsigned char>(p[i]);
    unsigned char high = low;
    if (i + 2 < p.size() && p[i + 1] == '-' && !(p[i + 2] == ']' && !pattern.quoted[i + 2])) {
      high = static_cast<unsigned char>(p[i + 2]);
      i += 2;
    }
    unsigned char twin = other_case(c);
    if ((low <= c && c <= high) || (low <= twin && twin <= high)) member = true;
  }
  if (i >= p.size()) return false;
  *matched = member != negated;
  *at = i + 1;
  return true;
}

// Glob match of the pattern bytes from `from` against name; a star
// remembers where to resume, which is all the backtracking a glob needs.
bool matches(const Word& pattern, std::size_t from, std::string_view name) {
  const std::string& p = pattern.text;
  std::size_t pi = from, ni = 0;
  std::size_t star = std::string::npos, star_name = 0;
  while (ni < name.size()) {
    bool wild = pi < p.size() && !pattern.quoted[pi];
    if (wild && p[pi] == '*') {
      star = ++pi;
      star_name = ni;
      continue;
    }
    bool ok = false;
    std::size_t next = pi + 1;
    if (pi < p.size()) {
      bool in_set = false;
      std::size_t set_end = pi;
      if (wild && p[pi] == '?')
        ok = true;
      else if (wild && p[pi] == '[' &&
               match_set(pattern, &set_end, static_cast<unsigned char>(name[ni]), &in_set)) {
        ok = in_set;
        next = set_end;
      } else
        ok = ascii_lower(p[pi]) == ascii_lower(name[ni]);
    }
    if (ok) {
      pi = next;
      ++ni;
    } else if (star != std::string::npos) {
      pi = star;
      ni = ++star_name;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*' && !pattern.quoted[pi]) ++pi;
  return pi == p.size();
}

// The names a pattern word matches, directory part (a drive prefix such as
// "C:" included) in front, in byte order. As in a directory listing of the
// system, names that begin with "." are names like any other.
std::vector<std::string> expand(const Word& pattern, const DirectoryLister& list_directory) {
  const std::string& p = pattern.text;
  Match directory_part = directory_prefix(p);
  if (!directory_part) directory_part = drive_prefix(p);
  std::size_t name_start = directory_part ? static_cast<std::size_t>(directory_part.length) : 0;
  std::string directory = p.substr(0, name_start);
  std::vector<std::string> names, found;
  if (list_directory(directory, &names) != 0) return found;
  for (const std::string& name : names) {
    if (!name.empty() && matches(pattern, name_start, name)) found.push_back(directory + name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line,
                                            const DirectoryLister& list_directory) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return words;
    Word word = read_word(line, &at);
    bool is_program_name = words.empty();
    if (word.is_pattern && !is_program_name) {
      std::vector<std::string> found = expand(word, list_directory);
      if (!found.empty()) {
        words.insert(words.end(), found.begin(), found.end());
        continue;
      }
    }
    words.push_back(std::move(word.text));
  }
}

std::vector<std::string> split_command_line(std::string_view line) {
  return split_command_line(line,
                            [](const std::string& directory, std::vector<std::string>* names) {
                              return platform::list_directory(directory.c_str(), names).number;
                            });
}

}  // namespace vorlix
