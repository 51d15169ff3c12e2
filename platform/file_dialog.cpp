/*
 * Runs a modal open or save file dialog from a fixed template, with a FileDialog object answering
 * its messages for the length of the DialogBoxParam call. Init labels the items in the chosen
 * language and fills the list: ".." unless at the root, then bracketed folders, then files
 * matching the current pattern, each sorted by name. Selecting files copies their names into the
 * name edit; OK or a double-click goes through Confirm. Confirm enters a folder, applies a typed
 * wildcard, or resolves the names into a Shift-JIS path relative to the working directory. That
 * result, NUL-terminated, is copied into the caller's buffer. A registered hook receives the
 * list's lines after each fill.
 */
#include "platform/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dialog_box.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/message_numbers.h"
#include "platform/text_encoding.h"
#include "platform/window_geometry.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr int kFileDialogResource = -1118;  // outside the program's own ids
constexpr int IDC_LOOKIN_LABEL = 1090;
constexpr int IDC_FOLDER = 1091;
constexpr int IDC_FILES = kFileListId;
constexpr int IDC_NAME_LABEL = 1092;
constexpr int IDC_NAME = kFileNameId;
constexpr int IDC_TYPE_LABEL = 1089;
constexpr int IDC_TYPES = kFileTypeId;

// A filter list runs to its second NUL; one longer than this is cut here.
constexpr size_t kMaxFilterBytes = 1 << 16;
// The byte limit passed when the name edit is read.
constexpr size_t kMaxNameBytes = 4096;

// The dialog is centred over the game's window, as a game's title lettering
// often is: a dialog a few dots narrower than the lettering left the ends of
// the letters beside its border like stray marks. This one is wider.
const DialogItem kItems[] = {
    {IDC_LOOKIN_LABEL, ItemKind::Static, 0, "", 7, 6, 36, 10},
    {IDC_FOLDER, ItemKind::Static, 0, "", 45, 6, 228, 10},
    {IDC_FILES, ItemKind::ListBox, WS_TABSTOP | LBS_NOTIFY, "", 7, 18, 266, 112},
    {IDC_NAME_LABEL, ItemKind::Static, 0, "", 7, 137, 52, 10},
    {IDC_NAME, ItemKind::Edit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 62, 135, 211, 12},
    {IDC_TYPE_LABEL, ItemKind::Static, 0, "", 7, 153, 52, 10},
    {IDC_TYPES, ItemKind::ListBox, WS_TABSTOP | LBS_NOTIFY, "", 62, 151, 211, 24},
    {kIdOk, ItemKind::DefPushButton, WS_TABSTOP, "", 163, 182, 50, 14},
    {kIdCancel, ItemKind::PushButton, WS_TABSTOP, "", 223, 182, 50, 14},
};
// The title and every item text are empty here; Init fills them from the request and the chosen
// language.
const DialogTemplate kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 280, 202, "", 9, "", kItems,
                               static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))};

// The dialog's own texts: Japanese, English.
struct Text {
  const char* japanese;
  const char* english;
};
// "場所:"
const Text kLookIn{"\x8F\xEA\x8F\x8A:", "Look in:"};
// "ファイル名:"
const Text kFileName{"\x83t\x83@\x83" "C\x83\x8B\x96\xBC:", "File name:"};
// "ファイルの種類:"
const Text kFileType{"\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8E\xED\x97\xDE:", "Files of type:"};
// "開く"
const Text kOpen{"\x8AJ\x82\xAD", "Open"};
// "保存"
const Text kSave{"\x95\xDB\x91\xB6", "Save"};
// "キャンセル"
const Text kCancel{"\x83L\x83\x83\x83\x93\x83Z\x83\x8B", "Cancel"};
// "%s\nファイルが見つかりません。\nファイル名を確認してください。"
const Text kNotFound{
    "%s\n\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"
    "\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Am\x94" "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    "%s\nFile not found.\nCheck the file name and try again."};
// "%s\nパスが見つかりません。\nパスを確認してください。"
const Text kNoPath{
    "%s\n\x83p\x83X\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n"
    "\x83p\x83X\x82\xF0\x8Am\x94" "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    "%s\nPath not found.\nCheck the path and try again."};
// "%s は既に存在します。\n上書きしますか?"
const Text kExists{"%s \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81" "B\n"
                   "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9?",
                   "%s already exists.\nDo you want to replace it?"};
// "%s\nパス名が長すぎます。"
const Text kTooLong{"%s\n\x83p\x83X\x96\xBC\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B",
                    "%s\nThe path is too long."};

// Called with the list's shown lines after each fill.
std::function<void(const std::vector<std::string>&)> g_listHook;  // main thread only

// Folds ASCII letters only; other bytes, including Shift-JIS ones, are untouched.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A Shift-JIS text as characters of one or two bytes.
std::vector<std::string> Characters(const std::string& sjis) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < sjis.size();) {
    // IsSjisPair is consulted only when a second byte exists, so a trailing lead byte is taken
    // alone.
    size_t n = i + 1 < sjis.size() && IsSjisPair(&sjis[i]) ? 2 : 1;
    std::string c = sjis.substr(i, n);
    if (n == 1) c[0] = FoldCase(c[0]);
    chars.push_back(c);
    i += n;
  }
  return chars;
}

// '?' matches one whole character, two bytes for a Shift-JIS pair. Example: "ab.txt" against
// "*.txt": the '*' first matches nothing, fails at 'a', then at 'b', then matches "ab" and the
// rest follows.
bool MatchOne(const std::vector<std::string>& name, const std::vector<std::string>& pattern) {
  // Wildcards by backtracking to the last '*'.
  size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == "?" || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == "*") {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == "*") ++p;
  return p == pattern.size();
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Only spaces are trimmed, not tabs.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Orders by bytes, ignoring ASCII case, with a prefix first. Names equal apart from case fall back
// to exact byte order, e.g. "Readme" before "readme", so the order is fixed.
bool LessByName(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(FoldCase(a[i])), y = static_cast<unsigned char>(FoldCase(b[i]));
    if (x != y) return x < y;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The last part of a Shift-JIS path has an extension.
bool HasExtension(const std::string& sjisPath) {
  // Only the last part counts, so "dir.d\name" has no extension.
  std::vector<std::string> parts = SplitPath(sjisPath);
  return !parts.empty() && parts.back().find('.') != std::string::npos;
}

struct Filter {
  std::string description, patterns;
};

// Reads NUL-terminated strings up to an empty one, or up to kMaxFilterBytes, and pairs them as
// description and patterns. An unpaired last string is dropped, and a null list gives no filters.
std::vector<Filter> ParseFilters(const char* list) {
  std::vector<Filter> filters;
  if (!list) return filters;
  std::vector<std::string> strings;
  size_t at = 0;
  while (at < kMaxFilterBytes && list[at] != '\0') {
    size_t len = strnlen(list + at, kMaxFilterBytes - at);
    strings.emplace_back(list + at, len);
    at += len + 1;
  }
  for (size_t i = 0; i + 1 < strings.size(); i += 2) filters.push_back({strings[i], strings[i + 1]});
  return filters;
}

class FileDialog {
 public:
  // Only a reference to the request is kept, so it must outlive the dialog, as it does in
  // RunFileDialog. If the working directory cannot be read, m_cwd is empty.
  explicit FileDialog(const FileDialogRequest& request) : m_req(request) {
    std::error_code ec;
    m_cwd = fs::current_path(ec).lexically_normal();
    m_folder = m_cwd;
    m_filters = ParseFilters(request.filter);
  }

  intptr_t Proc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
      case WM_INITDIALOG:
        m_dialog = dialog;
        Init();
        return 0;
      case WM_CLOSE:
        EndDialog(dialog, 0);
        return 1;
      // The low word of wParam is the item id and the high word the notification code.
      case WM_COMMAND: Command(static_cast<int>(LoWord(wParam)), static_cast<int>(HiWord(wParam))); return 1;
      default: return 0;
    }
  }

 private:
  struct Entry {
    std::string name;  // Shift-JIS
    bool folder;
  };

  const char* Say(const Text& text) const { return m_req.english ? text.english : text.japanese; }
  WindowHandle Item(int id) const { return GetDlgItem(m_dialog, id); }

  void Init() {
    SetWindowText(m_dialog, m_req.title);
    SetDlgItemText(m_dialog, IDC_LOOKIN_LABEL, Say(kLookIn));
    SetDlgItemText(m_dialog, IDC_NAME_LABEL, Say(kFileName));
    SetDlgItemText(m_dialog, IDC_TYPE_LABEL, Say(kFileType));
    SetDlgItemText(m_dialog, kIdOk, Say(m_req.save ? kSave : kOpen));
    SetDlgItemText(m_dialog, kIdCancel, Say(kCancel));
    // Several files can be picked only when opening with multiSelect.
    if (m_req.multiSelect && !m_req.save)
      SetWindowStyle(Item(IDC_FILES), GetWindowStyle(Item(IDC_FILES)) | LBS_EXTENDEDSEL);
    for (const Filter& f : m_filters)
      Send(Item(IDC_TYPES), LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(f.description.c_str()));
    Send(Item(IDC_TYPES), LB_SETCURSEL, 0, 0);
    // With fewer than two filters the type row is hidden, since there is nothing to choose.
    if (m_filters.size() < 2) {
      ShowWindow(Item(IDC_TYPE_LABEL), false);
      ShowWindow(Item(IDC_TYPES), false);
    }
    if (!m_req.folder.empty()) {
      fs::path start = Resolve(m_req.folder);
      std::error_code ec;
      // The requested start folder is resolved against the working directory and used only if it
      // is a folder.
      if (fs::is_directory(start, ec)) m_folder = start;
    }
    if (m_req.save && m_req.buffer && m_req.bufferSize > 0)
      SetDlgItemText(m_dialog, IDC_NAME, std::string(m_req.buffer, strnlen(m_req.buffer, m_req.bufferSize)));
    Fill();
    SetFocus(Item(IDC_NAME));
    // Selects the whole name so typing replaces it.
    Send(Item(IDC_NAME), EM_SETSEL, 0, -1);
  }

  // A Shift-JIS path, absolute or relative to the folder shown, as the host
  // path it names (parts matched to the names on disk without regard to
  // ASCII case, a part that is not there kept as it is).
  fs::path Resolve(const std::string& sjis) const {
    return fs::path(HostPathFrom(m_folder.string(), sjis)).lexically_normal();
  }

  // The Shift-JIS path of a host path relative to the working directory
  // ("." for itself); false when it has no Shift-JIS form.
  bool Relative(const fs::path& host, std::string& sjis) const {
    // Example: with the working directory /home/g, /home/g/save/a.dat gives "save\a.dat"; a path
    // outside it gives ".." parts.
    fs::path r = host.lexically_relative(m_cwd);
    const std::string utf8 = r.empty() ? std::string(".") : r.generic_string();
    bool ok = false;
    sjis = Utf8ToCp932(utf8, &ok);
    for (char& c : sjis)
      if (c == '/') c = '\\';
    return ok;
  }

  const std::string& Patterns() const {
    static const std::string all = "*";
    if (!m_typedPattern.empty()) return m_typedPattern;
    // A typed pattern wins over the selected filter, and no filters means "*". The index is
    // clamped to the last filter.
    return m_filters.empty() ? all : m_filters[std::min<size_t>(m_filter, m_filters.size() - 1)].patterns;
  }

  void Fill() {
    m_entries.clear();
    std::vector<Entry> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string utf8 = it->path().filename().string();
      // Names starting with '.' are skipped, which also hides "." and "..".
      if (utf8.empty() || utf8[0] == '.') continue;
      bool ok = false;
      std::string name = Utf8ToCp932(utf8, &ok);
      // A name with no Shift-JIS form is left out.
      if (!ok) continue;
      std::error_code kind;
      // Folders are listed whatever the pattern; an entry whose type cannot be read is treated as
      // a file.
      if (it->is_directory(kind))
        folders.push_back({name, true});
      else if (MatchFileFilter(name, Patterns()))
        files.push_back({name, false});
    }
    auto byName = [](const Entry& a, const Entry& b) { return LessByName(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // The root folder has no relative part and so gets no "..".
    if (m_folder.has_relative_path()) m_entries.push_back({"..", true});
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());

    WindowHandle list = Item(IDC_FILES);
    Send(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> lines;
    for (const Entry& e : m_entries) {
      lines.push_back(e.folder ? "[" + e.name + "]" : e.name);
      Send(list, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(lines.back().c_str()));
    }
    // Slashes are shown as backslashes, the Shift-JIS path separator.
    std::string shown = Utf8ToCp932(m_folder.string());
    for (char& c : shown)
      if (c == '/') c = '\\';
    SetDlgItemText(m_dialog, IDC_FOLDER, shown);
    if (g_listHook) {
      // Calls a copy, so a hook that replaces itself through SetFileListHook is not destroyed
      // while it runs.
      auto hook = g_listHook;
      hook(lines);
    }
  }

  std::vector<int> SelectedLines() const {
    WindowHandle list = Item(IDC_FILES);
    std::vector<int> lines;
    const int count = static_cast<int>(Send(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (Send(list, LB_GETSEL, static_cast<uintptr_t>(i), 0) > 0) lines.push_back(i);
    return lines;
  }

  void Enter(const fs::path& folder) {
    m_folder = folder.lexically_normal();
    m_typedPattern.clear();
    // When saving, the typed name is kept on entering another folder; when opening, it is cleared.
    if (!m_req.save) SetDlgItemText(m_dialog, IDC_NAME, "");
    Fill();
  }

  void EnterLine(int line) {
    const Entry& e = m_entries[static_cast<size_t>(line)];
    // ".." goes to the parent; any other entry is resolved by name in the folder shown.
    Enter(e.name == ".." ? m_folder.parent_path() : Resolve(e.name));
  }

  void Command(int id, int code) {
    if (id == IDC_FILES && code == LBN_SELCHANGE) {
      std::string names;
      int files = 0;
      for (int line : SelectedLines()) {
        const Entry& e = m_entries[static_cast<size_t>(line)];
        if (e.folder) continue;
        // Example: a.txt and b.txt give "a.txt" "b.txt", quoted and space-separated. Selected
        // folders are skipped.
        names += (names.empty() ? "\"" : " \"") + e.name + "\"";
        ++files;
      }
      // A single file loses its quotes.
      if (files == 1) names = names.substr(1, names.size() - 2);
      // When only folders are selected, the typed name is left as it is.
      if (files > 0) SetDlgItemText(m_dialog, IDC_NAME, names);
    } else if (id == IDC_FILES && code == LBN_DBLCLK) {
      const int line = static_cast<int>(Send(Item(IDC_FILES), LB_GETCURSEL, 0, 0));
      if (line < 0 || line >= static_cast<int>(m_entries.size())) return;
      if (m_entries[static_cast<size_t>(line)].folder)
        EnterLine(line);
      else
        Confirm();
    } else if (id == IDC_TYPES && code == LBN_SELCHANGE) {
      const intptr_t chosen = Send(Item(IDC_TYPES), LB_GETCURSEL, 0, 0);
      // With no selection (a negative result), the previous filter stays.
      if (chosen >= 0) m_filter = static_cast<size_t>(chosen);
      m_typedPattern.clear();
      Fill();
    } else if (id == kIdOk) {
      Confirm();
    } else if (id == kIdCancel) {
      EndDialog(m_dialog, 0);
    }
  }

  int Box(const Text& text, const std::string& name, BoxButtons buttons = BoxButtons::Ok) const {
    BoxRequest box;
    const char* format = Say(text);
    const char* at = std::strstr(format, "%s");
    // Only the first "%s" is replaced by the name.
    box.text = at ? std::string(format, at) + name + (at + 2) : format;
    box.caption = m_req.title;
    box.buttons = buttons;
    box.defaultButton = buttons == BoxButtons::YesNo ? 1 : 0;  // No: nothing is overwritten by a stray Enter
    return ShowBox(box);
  }

  // The names of `typed`: several quoted ones, or the whole text as one.
  static std::vector<std::string> Names(const std::string& typed) {
    std::vector<std::string> names;
    if (typed.find('"') == std::string::npos) {
      names.push_back(typed);
      return names;
    }
    for (size_t at = typed.find('"'); at != std::string::npos;) {
      size_t end = typed.find('"', at + 1);
      std::string name = Trim(typed.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
      if (!name.empty()) names.push_back(name);
      if (end == std::string::npos) break;
      at = typed.find('"', end + 1);
    }
    return names;
  }

  bool DefaultExtUsable() const { return !m_req.defaultExt.empty() && !HasWildcard(m_req.defaultExt); }

  // Something other than a folder is at the path: a file, or what the load
  // that opens it will name (a FIFO, a device, a loop of links, a link to
  // nothing); the list shows these too, and none of them is "not found".
  static bool IsThere(const fs::path& path) {
    std::error_code ec;
    // symlink_status counts a link to nothing as present; is_directory follows links, so a link to
    // a folder is not counted.
    return fs::exists(fs::symlink_status(path, ec)) && !fs::is_directory(path, ec);
  }

  // An existing file for an open, the default extension tried for a missing name.
  bool FindFile(const std::string& name, fs::path& found) const {
    found = Resolve(name);
    if (IsThere(found)) return true;
    if (!DefaultExtUsable()) return false;
    // Example: "save1" with the default extension "dat" tries save1, then save1.dat.
    fs::path withExt = Resolve(name + "." + m_req.defaultExt);
    if (!IsThere(withExt)) return false;
    found = withExt;
    return true;
  }

  void Confirm() {
    std::string typed;
    GetDlgItemText(m_dialog, IDC_NAME, typed, kMaxNameBytes);
    typed = Trim(typed);
    std::vector<int> selected = SelectedLines();
    const bool oneFolder = selected.size() == 1 && m_entries[static_cast<size_t>(selected[0])].folder;
    // One selected folder is entered when no name is typed, or when the list has the focus.
    if (oneFolder && (typed.empty() || GetFocus() == Item(IDC_FILES))) {
      EnterLine(selected[0]);
      return;
    }
    if (typed.empty()) return;
    std::vector<std::string> names = Names(typed);
    if (names.empty()) return;
    // Several names are accepted only for a multi-select open; otherwise the whole text is
    // reported as not found.
    if (names.size() > 1) {
      if (m_req.multiSelect && !m_req.save)
        ConfirmSeveral(names);
      else
        Box(kNotFound, typed);
      return;
    }
    const std::string& name = names[0];
    if (HasWildcard(name)) {
      // A wildcard name becomes the list's pattern instead of a result.
      m_typedPattern = name;
      Fill();
      return;
    }
    std::error_code ec;
    fs::path target = Resolve(name);
    if (fs::is_directory(target, ec)) {
      Enter(target);
      return;
    }
    if (m_req.save) {
      std::string full = name;
      // The default extension is added only when the last part has no dot, e.g. "game" becomes
      // "game.dat".
      if (!HasExtension(name) && DefaultExtUsable()) {
        full += "." + m_req.defaultExt;
        target = Resolve(full);
      }
      if (!fs::is_directory(target.parent_path(), ec)) {
        Box(kNoPath, full);
        return;
      }
      // A failed existence check counts as absent, so there is no prompt; otherwise anything but
      // Yes keeps the dialog open.
      if (fs::exists(target, ec) && m_req.overwritePrompt && Box(kExists, full, BoxButtons::YesNo) != BOX_YES)
        return;
    } else {
      fs::path found;
      if (FindFile(name, found)) {
        target = found;
      } else if (m_req.mustExist || !fs::is_directory(target.parent_path(), ec)) {
        Box(m_req.mustExist ? kNotFound : kNoPath, name);
        return;
      }
    }
    std::string path;
    // A target with no Shift-JIS form is reported as not found.
    if (!Relative(target, path)) {
      Box(kNotFound, name);
      return;
    }
    Finish(path + '\0', name);
  }

  // Builds the folder relative to the working directory, then each file name, each followed by a
  // NUL, with one more NUL at the end.
  void ConfirmSeveral(const std::vector<std::string>& names) {
    std::string result;
    if (!Relative(m_folder, result)) return;
    result += '\0';
    for (const std::string& name : names) {
      // Every name is one of the folder shown.
      const bool plain = name.find_first_of("\\/*?") == std::string::npos && name != "." && name != "..";
      fs::path found;
      // Only plain names in the folder shown are taken. A missing one is kept as typed when
      // existence is not required, since FindFile leaves it resolved as given.
      if (!plain || (!FindFile(name, found) && m_req.mustExist)) {
        Box(kNotFound, name);
        return;
      }
      result += Utf8ToCp932(found.filename().string()) + '\0';
    }
    // The first name stands in the too-long message.
    Finish(result + '\0', names.front());
  }

  void Finish(const std::string& result, const std::string& name) {
    // The result, counting its NULs, must fit in bufferSize; a null buffer gets the same message.
    if (!m_req.buffer || result.size() > m_req.bufferSize) {
      Box(kTooLong, name);
      return;
    }
    std::memcpy(m_req.buffer, result.data(), result.size());
    // Ending with 1 is what makes RunFileDialog return true.
    EndDialog(m_dialog, 1);
  }

  const FileDialogRequest& m_req;
  WindowHandle m_dialog;
  fs::path m_cwd;
  fs::path m_folder;  // the folder shown, absolute
  std::vector<Filter> m_filters;
  // Index of the chosen filter in m_filters.
  size_t m_filter = 0;
  std::string m_typedPattern;  // a pattern typed as the name, in place of the filter's
  std::vector<Entry> m_entries;
};

}  // namespace

// The patterns are split at ';' and trimmed, and empty ones are skipped. "*.*" matches any name,
// even one without a dot; the match ignores ASCII case. An empty pattern string matches nothing.
bool MatchFileFilter(const std::string& sjisName, const std::string& sjisPatterns) {
  const std::vector<std::string> name = Characters(sjisName);
  size_t start = 0;
  while (start <= sjisPatterns.size()) {
    size_t end = sjisPatterns.find(';', start);
    if (end == std::string::npos) end = sjisPatterns.size();
    const std::string pattern = Trim(sjisPatterns.substr(start, end - start));
    if (pattern == "*.*" || (!pattern.empty() && MatchOne(name, Characters(pattern)))) return true;
    start = end + 1;
  }
  return false;
}

bool RunFileDialog(const FileDialogRequest& request) {
  AddDialogResource(kFileDialogResource, &kTemplate);
  FileDialog dialog(request);
  intptr_t result = DialogBoxParam(
      kFileDialogResource, request.owner,
      [&dialog](WindowHandle h, uint32_t m, uintptr_t w, intptr_t l) { return dialog.Proc(h, m, w, l); }, 0);
  // Only Finish ends with 1; Cancel and Close end with 0.
  return result == 1;
}

void SetFileListHook(std::function<void(const std::vector<std::string>&)> hook) { g_listHook = std::move(hook); }

}  // namespace plat
