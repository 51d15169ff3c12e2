// The text layer of the code language: parentheses and function calls are
// replaced by their values, then the token layer evaluates what is left.
#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/boxes.h"
#include "base/number_text.h"
#include "game/chara_base.h"
#include "game/code_error.h"
#include "game/code_eval.h"
#include "game/code_scratch.h"

const char* const CodeFunctions[] = {"rand", ""};
const char* const CodeOperators[] = {"=", "+", "-", "*", "/", "%", ""};
const char* const CodeObjects[] = {"my", "tg", "pl", "sys", ""};
const char* const CodeVariables[] = {"C", "S", ""};
const char* const CodeSystemValues[] = {"time", "scrlx", "scrly", "score", "life", ""};
const int32_t CodeOperatorPrecedence[CODEOP_COUNT] = {2, 1, 1, 0, 0, 0};

namespace {

int bCodeError = 0;
int nCodeDepth = 0;  // levels of EvalCodeText running

// The kept buffers of EvalCodeText: the matches of its parentheses, the
// parentheses still open while they are matched, and the texts its levels
// write.
std::vector<size_t> KeptParenMatch;
std::vector<size_t> KeptOpenParens;
std::string KeptLevelTexts;

// Counts a level for as long as it runs, and holds its text: the levels
// write theirs at the end of one string, each after the text of the level
// around it, and a level's text goes when the level ends, however it ends.
class cCodeLevel {
 public:
  explicit cCodeLevel(std::string& texts) : m_Texts(texts), m_nBegin(texts.size()) { ++nCodeDepth; }
  ~cCodeLevel() {
    m_Texts.resize(m_nBegin);
    --nCodeDepth;
  }
  cCodeLevel(const cCodeLevel&) = delete;
  cCodeLevel& operator=(const cCodeLevel&) = delete;

  // The level's text so far.
  std::string_view Text() const { return std::string_view(m_Texts).substr(m_nBegin); }

 private:
  std::string& m_Texts;
  const size_t m_nBegin;
};

int IsFunction(const std::string& name) {
  for (int i = 0; CodeFunctions[i][0]; ++i)
    if (name == CodeFunctions[i]) return 1;
  return 0;
}

// The position of the ")" closing each "(" of the text, npos for one left
// open; found once for the whole text, so that every level reads it.
void MatchParens(std::string_view text, std::vector<size_t>& match) {
  match.assign(text.size(), std::string::npos);
  cCodeScratch<std::vector<size_t>> open(KeptOpenParens);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') open->push_back(i);
    if (text[i] == ')' && !open->empty()) {
      match[open->back()] = i;
      open->pop_back();
    }
  }
}

// The arguments between `open` and `close` as ranges, split at the commas
// of that level. A nested "(" is stepped over to its ")" (inside a matched
// pair every "(" is matched before it), so that calls nested deep read each
// dot once a level, not once for every level around it.
std::vector<std::pair<size_t, size_t>> SplitArguments(std::string_view text, const std::vector<size_t>& match,
                                                      size_t open, size_t close) {
  std::vector<std::pair<size_t, size_t>> args;
  size_t from = open + 1;
  for (size_t i = open + 1; i < close; ++i) {
    if (text[i] == '(') {
      i = match[i];
      continue;
    }
    if (text[i] == ',') {
      args.emplace_back(from, i);
      from = i + 1;
    }
  }
  args.emplace_back(from, close);
  return args;
}

// One level: text[begin, end) with its parenthesised parts and calls
// replaced by their values, then evaluated. The replacements are written
// into the level's text at the end of `out` as the scan goes, so each dot
// of the text is read once by its level.
int EvalRange(std::string_view text, const std::vector<size_t>& match, size_t begin, size_t end, std::string& out,
              cCharaBase& chara) {
  cCodeLevel level(out);
  // The outermost level is the text itself; deeper parentheses would only
  // use up the stack.
  if (nCodeDepth - 1 > CODE_MAX_NESTING) return CodeFailBox("%s", kCodeOperatorError);
  size_t wordStart = out.size();
  // The name of the word being written: its text up to its first "(";
  // empty once a ")" came first.
  std::string name;
  bool nameDone = false;
  size_t i = begin;
  while (i < end) {
    const char c = text[i];
    if (c == ' ') {
      out += c;
      wordStart = out.size();
      name.clear();
      nameDone = false;
      ++i;
      continue;
    }
    if (c != '(') {
      out += c;
      if (!nameDone) {
        if (c == ')') {
          name.clear();
          nameDone = true;
        } else {
          name += c;
        }
      }
      ++i;
      continue;
    }
    const size_t close = match[i];
    if (close == std::string::npos || close >= end) return CodeFailBox("%s", kCodeNoCloseParen);
    if (out.size() == wordStart) {
      const int value = EvalRange(text, match, i + 1, close, out, chara);
      out += std::to_string(value);
      name = out.substr(wordStart);
      i = close + 1;
      continue;
    }
    if (nameDone || !IsFunction(name)) {
      // Not a call: the word keeps its parentheses.
      out += c;
      nameDone = true;
      ++i;
      continue;
    }
    std::vector<int> values;
    for (const auto& [from, to] : SplitArguments(text, match, i, close))
      if (from < to) values.push_back(EvalRange(text, match, from, to, out, chara));
    if (values.size() != 2) return CodeFailBox(kCodeBadArguments, name.c_str());
    out.resize(wordStart);
    out += std::to_string(RandomRange(values[0], values[1]));
    name = out.substr(wordStart);
    i = close + 1;
  }
  return EvalCodeTokens(level.Text(), chara);
}

}  // namespace

int CodeFail() {
  bCodeError = 1;
  return 0;
}

int CodeFailBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  ErrorBox(text.c_str());
  return CodeFail();
}

int CodeErrorFlag() { return bCodeError; }

int RunCode(const std::string& code, cCharaBase& chara) {
  bCodeError = 0;
  const int32_t hp = chara.m_nHp;
  const int32_t sp = chara.m_nSp;
  // The text ends at its first NUL.
  EvalCodeText(code.c_str(), chara);
  if (bCodeError) return 0;
  if (chara.m_nHp != hp) chara.StartHpGauge(chara.m_nHp - hp);
  if (chara.m_nSp != sp) chara.StartSpGauge(chara.m_nSp - sp);
  return 1;
}

int EvalCodeText(std::string_view text, cCharaBase& chara) {
  cCodeScratch<std::vector<size_t>> match(KeptParenMatch);
  MatchParens(text, *match);
  cCodeScratch<std::string> texts(KeptLevelTexts);
  return EvalRange(text, *match, 0, text.size(), *texts, chara);
}
