// The open and save file dialogs driven by the player's events in a folder
// of matching and other files, a sub-folder and a Japanese name: what the
// list shows, the path that comes back, the names refused, the overwrite
// question, several files at once, and palette entry 0 of an 8-bit display.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/file_dialogs.h"
#include "dialog_fixture.h"
#include "platform/file_dialog.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/message_numbers.h"
#include "platform/virtual_keys.h"
#include "records/system_ini.h"
#include "recording_display.h"

using testsupport::ScriptedBoxes;
using testsupport::Sjis;

namespace {

// Each filter entry is a shown name and its patterns, each ended by a NUL, and the literal's own
// NUL closes the list. The one entry here joins two patterns with ";", so stage and replay files
// share one list.
const char kStageFilter[] = "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0";
const char kTwoFilters[] = "Stage\0*.stg4_*\0Text\0*.TXT\0";
// A single replay entry, used by every Save call and by the tests that browse the replay folder.
const char kReplayFilter[] = "ReplayFile ( *.rpl4_* )\0*.rpl4_*\0";

// Where line `line` of a list box lies, in the dialog window's pixels.
plat::Rect LineRect(const plat::DialogShown& shown, int list, int line) {
  // Both start at zero, so an id that no item has gives an empty rectangle at the dialog's origin.
  plat::Rect control{}, r{};
  for (const auto& item : shown.items)
    if (item.id == list) {
      control = item.rect;
      // The list box answers with the line's rectangle in its own coordinates, which is why the
      // control's rectangle is kept as well.
      plat::Send(item.control, LB_GETITEMRECT, static_cast<uintptr_t>(line), reinterpret_cast<intptr_t>(&r));
    }
  // Both corners are shifted by the list box's top-left. For example, a list at (10,40) whose line
  // is (0,16)-(200,32) gives (10,56)-(210,72) in dialog pixels.
  return {control.left + r.left, control.top + r.top, control.left + r.right, control.top + r.bottom};
}

}  // namespace

class FileDialogsTest : public DialogFixture {
 protected:
  // Runs `script` when the dialog shows, then closes it should the script
  // have left it open.
  void Script(const std::function<void(const plat::DialogShown&)>& script) {
    // The script's events are queued before the Alt+F4 below, so the closing keystroke only
    // matters if the script left the dialog open. Without it, the call that shows the dialog would
    // wait on a dialog that nothing closes.
    OnShow([script](const plat::DialogShown& shown) {
      script(shown);
      plat::PushKeyStroke(shown.windowId, VK_F4, plat::kModAlt);
    });
  }

  void SetUp() override {
    DialogFixture::SetUp();
    // The Japanese texts are the default, and the box and list expectations below compare against
    // their Shift-JIS forms.
    SystemIni.nEnglish = 0;
    // The names test the rules of the list. a, B and c come out in that order, which plain byte
    // order would not give because "B" sorts before "a". notes.txt fails the stage filter, sub/
    // shows as a folder, and the dot file is left out. old.rpl4_1 lies in the save folder for the
    // overwrite question.
    for (const char* f : {"data/stg4/a.stg4_1", "data/stg4/B.stg4_2", "data/stg4/c.rpl4_1", "data/stg4/notes.txt",
                          "data/stg4/sub/inner.stg4_1", "data/stg4/.hidden.stg4_1", "user_data/rpl4/old.rpl4_1"})
      m_dir.WriteFile(f, "x");
    // The name is written in UTF-8 on disk, and the list shows it in its Shift-JIS form.
    m_dir.WriteFile("data/stg4/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.stg4_3", "x");  // ステージ
    // No Shift-JIS form: not shown.
    m_dir.WriteFile("data/stg4/\xF0\x9F\x98\x80.stg4_1", "x");
    // Each fill of the file list is kept as one entry, so the size of m_lists counts how often the
    // dialog refilled it.
    plat::SetFileListHook([this](const std::vector<std::string>& lines) { m_lists.push_back(lines); });
  }
  void TearDown() override {
    plat::SetFileListHook(nullptr);
    // One test switches the English texts on, so they are switched back off before the next test's
    // SetUp.
    SystemIni.nEnglish = 0;
    DialogFixture::TearDown();
  }

  int Open(const std::function<void(const plat::DialogShown&)>& script, const char* folder = "data\\stg4\\",
           const char* filter = kStageFilter, const char* defExt = "stg4_*;rpl4_*", int multi = 0,
           cVector<std::string>* list = nullptr, int size = FILE_DIALOG_BUFFER) {
    Script(script);
    // The filler makes untouched bytes visible: a cancel must turn every byte to NUL, so any 'j'
    // left over would fail the comparison.
    m_buffer.assign(static_cast<size_t>(size), 'j');
    return OpenFileDialog(plat::WindowHandle{}, m_buffer.data(), size, folder, "Open", filter, defExt, multi, list);
  }
  int Save(const std::function<void(const plat::DialogShown&)>& script, const std::string& proposed, int keep,
           const char* defExt = "rpl4_1") {
    Script(script);
    // The proposed name is copied with its NUL into a zeroed buffer. It must be shorter than
    // FILE_DIALOG_BUFFER.
    m_buffer.assign(FILE_DIALOG_BUFFER, '\0');
    std::memcpy(m_buffer.data(), proposed.c_str(), proposed.size() + 1);
    return SaveFileDialog(plat::WindowHandle{}, m_buffer.data(), "user_data\\rpl4\\", "Save", kReplayFilter,
                          defExt, keep);
  }
  // The buffer's text up to its first NUL.
  std::string Path() const { return std::string(m_buffer.data()); }

  // Shared by Open and Save and refilled by each call, so Path() always reads the last dialog's
  // result.
  std::vector<char> m_buffer;
  std::vector<std::vector<std::string>> m_lists;
};

TEST_F(FileDialogsTest, TheListShowsUpFoldersThenMatchingFilesByName) {
  const std::string kana = Sjis("ステージ") + ".stg4_3";
  // Escape closes the dialog without a choice, so only the list filled at start is recorded.
  Open([](const plat::DialogShown& shown) { plat::PushKeyStroke(shown.windowId, VK_ESCAPE); });
  ASSERT_EQ(m_lists.size(), 1u);
  // Folders come first, with the parent on top. The emoji name has no Shift-JIS form and is
  // missing, as are the dot file and notes.txt.
  EXPECT_EQ(m_lists[0], (std::vector<std::string>{"[..]", "[sub]", "a.stg4_1", "B.stg4_2", "c.rpl4_1", kana}));
}

TEST_F(FileDialogsTest, TheFilterChoiceAndATypedPatternChangeTheList) {
  Open(
      [](const plat::DialogShown& shown) {
        plat::PushClick(shown.windowId, LineRect(shown, plat::kFileTypeId, 1));  // "Text"
        // Clicking the name field focuses it, so the text that follows goes there and not into the
        // list.
        plat::PushClick(shown.windowId, FileDialogsTest::ItemRect(shown, plat::kFileNameId));
        plat::PushTextInput(shown.windowId, "*.rpl4_?");
        // Return on a name with wildcards refilters the list instead of choosing a file, which
        // gives the third fill.
        plat::PushKeyStroke(shown.windowId, VK_RETURN);
        plat::PushKeyStroke(shown.windowId, VK_ESCAPE);
      },
      "data\\stg4", kTwoFilters, "");
  // Three fills: the start, the type change and the typed pattern.
  ASSERT_EQ(m_lists.size(), 3u);
  // The first entry of kTwoFilters is *.stg4_* alone, so c.rpl4_1 is not in the start list.
  EXPECT_EQ(m_lists[0], (std::vector<std::string>{"[..]", "[sub]", "a.stg4_1", "B.stg4_2", Sjis("ステージ") + ".stg4_3"}));
  EXPECT_EQ(m_lists[1], (std::vector<std::string>{"[..]", "[sub]", "notes.txt"}));
  // "?" matches one character, so "_1" fits and c.rpl4_1 is the only match.
  EXPECT_EQ(m_lists[2], (std::vector<std::string>{"[..]", "[sub]", "c.rpl4_1"}));
}

TEST_F(FileDialogsTest, TheChosenFileComesBackRelativeToTheWorkingDirectoryWhichStays) {
  // The dialog moves between folders while it is open. Each case checks that the process's working
  // directory is the same afterwards.
  const std::string cwd = plat::CurrentDirectory();
  const struct {
    const char* name;
    const char* folder;
    std::function<void(const plat::DialogShown&)> steps;
    std::string path;
  } cases[] = {
      {"a click and OK", "data\\stg4\\",
       [](const plat::DialogShown& s) {
         plat::PushClick(s.windowId, LineRect(s, plat::kFileListId, 2));
         plat::PushClick(s.windowId, FileDialogsTest::ItemRect(s, plat::kIdOk));
       },
       "data\\stg4\\a.stg4_1"},
      {"a double click on the Japanese name", "data\\stg4",
       [](const plat::DialogShown& s) { plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 5)); },
       "data\\stg4\\" + Sjis("ステージ") + ".stg4_3"},
      {"into the sub-folder by a double click", "data\\stg4",
       [](const plat::DialogShown& s) {
         plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 1));
         plat::PushClick(s.windowId, FileDialogsTest::ItemRect(s, plat::kFileNameId));
         plat::PushTextInput(s.windowId, "INNER.STG4_1");  // the name on disk comes back
         plat::PushKeyStroke(s.windowId, VK_RETURN);
       },
       "data\\stg4\\sub\\inner.stg4_1"},
      {"a missing start folder shows the working directory", "no\\such",
       [](const plat::DialogShown& s) {
         // The start folder is missing, so the dialog browses the working directory. The typed
         // path, with forward slashes, comes back relative to it with backslashes.
         plat::PushTextInput(s.windowId, "data/stg4/c.rpl4_1");
         plat::PushKeyStroke(s.windowId, VK_RETURN);
       },
       "data\\stg4\\c.rpl4_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folders are given both with and without a trailing backslash, and each joins to the same
    // path.
    ASSERT_EQ(Open(c.steps, c.folder), 1);
    EXPECT_EQ(Path(), c.path);
    EXPECT_EQ(plat::CurrentDirectory(), cwd);
  }
}

TEST_F(FileDialogsTest, AFolderAboveTheWorkingDirectoryComesBackWithDotDot) {
  // One box is expected: the first Return names other\far, which does not exist as typed.
  ScriptedBoxes boxes;
  m_dir.WriteFile("game/keep", "");
  // game/ is made through a file in it, then becomes the working directory, so other/ lies beside
  // it, one level up.
  ASSERT_TRUE(plat::SetCurrentDirectory("game"));
  // m_dir writes relative to its own root, not to the working directory just set, so other/ is at
  // the root.
  m_dir.WriteFile("other/far.stg4_1", "x");
  const int result = Open(
      [](const plat::DialogShown& s) {
        plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 0));  // [..]
        plat::PushClick(s.windowId, FileDialogsTest::ItemRect(s, plat::kFileNameId));
        // The text is typed into the name field, which takes the typing without a click here.
        plat::PushTextInput(s.windowId, "other\\far");  // the default extension is a pattern: not added
        plat::PushKeyStroke(s.windowId, VK_RETURN);
        // The field still holds other\far after the refusal, so this typing completes it to
        // other\far.stg4_1.
        plat::PushTextInput(s.windowId, ".stg4_1");
        plat::PushKeyStroke(s.windowId, VK_RETURN);
      },
      "");
  // The working directory is put back before the assertions, because a failing ASSERT returns and
  // would skip this step.
  plat::SetCurrentDirectory("..");
  ASSERT_EQ(result, 1);
  EXPECT_EQ(Path(), "..\\other\\far.stg4_1");
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FileDialogsTest, CancellingClearsTheOpenBufferAndKeepsTheSaveBuffer) {
  const struct {
    const char* name;
    std::function<void(const plat::DialogShown&)> end;
  } ends[] = {
      {"Cancel", [](const plat::DialogShown& s) { plat::PushClick(s.windowId, FileDialogsTest::ItemRect(s, plat::kIdCancel)); }},
      {"Escape", [](const plat::DialogShown& s) { plat::PushKeyStroke(s.windowId, VK_ESCAPE); }},
      {"close box", [](const plat::DialogShown& s) { plat::PushClick(s.windowId, s.closeBox); }},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Open(e.end), 0);
    // Open clears its whole buffer on every way out without a choice, so no 'j' filler may be
    // left.
    EXPECT_EQ(std::vector<char>(m_buffer.size(), '\0'), m_buffer);
    // With keep set to 1, a cancelled Save leaves the proposed name; with keep set to 0 it empties
    // the buffer.
    EXPECT_EQ(Save(e.end, "proposed.rpl4_1", 1), 0);
    EXPECT_EQ(Path(), "proposed.rpl4_1");
    EXPECT_EQ(Save(e.end, "proposed.rpl4_1", 0), 0);
    EXPECT_EQ(Path(), "");
  }
}

TEST_F(FileDialogsTest, AMissingNameIsRefusedWithABoxAndTheDialogStays) {
  ScriptedBoxes boxes;
  const int result = Open([](const plat::DialogShown& s) {
    plat::PushTextInput(s.windowId, "nothere");
    plat::PushKeyStroke(s.windowId, VK_RETURN);
    // The Escape after the refusal is what ends the dialog, which shows that it stayed open after
    // the box.
    plat::PushKeyStroke(s.windowId, VK_ESCAPE);
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "nothere\n" + Sjis("ファイルが見つかりません。\nファイル名を確認してください。"));
  // The caption is the title passed to OpenFileDialog.
  EXPECT_EQ(boxes.shown[0].caption, "Open");
}

// What the list shows is there even when it is no file to read (a FIFO, a
// link to /dev/zero, a loop of links, a link to nothing): it is chosen as
// any file is, and the load that opens it says what it is; only a name
// with nothing behind it is "not found".
TEST_F(FileDialogsTest, AnEntryThatIsNoFileIsChosenForItsLoadToName) {
  const struct {
    const char* what;
    std::function<int(const std::string& host)> make;
  } things[] = {
      {"a FIFO", [](const std::string& host) { return ::mkfifo(host.c_str(), 0600); }},
      {"a link to /dev/zero", [](const std::string& host) { return ::symlink("/dev/zero", host.c_str()); }},
      {"a loop of links", [](const std::string& host) { return ::symlink("odd.rpl4_1", host.c_str()); }},
      {"a link to nothing", [](const std::string& host) { return ::symlink("nowhere", host.c_str()); }},
  };
  // The host path, with forward slashes, of the name the dialog shows as
  // user_data\rpl4\odd.rpl4_1.
  const std::string host = m_dir.Path() + "/user_data/rpl4/odd.rpl4_1";
  for (const auto& thing : things) {
    SCOPED_TRACE(thing.what);
    // "a loop of links" points at its own name, so resolving it never ends.
    ASSERT_EQ(thing.make(host), 0);
    ScriptedBoxes boxes;
    const int result = Open(
        [](const plat::DialogShown& s) {
          plat::PushTextInput(s.windowId, "odd.rpl4_1");
          plat::PushKeyStroke(s.windowId, VK_RETURN);
        },
        "user_data\\rpl4", kReplayFilter, "rpl4_*");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Path(), "user_data\\rpl4\\odd.rpl4_1");
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
    ASSERT_FALSE(m_lists.empty());
    // The entry is listed whatever it is, next to the real replay file.
    EXPECT_EQ(m_lists.back(), (std::vector<std::string>{"[..]", "odd.rpl4_1", "old.rpl4_1"}));
    // The entry itself is removed, not what it points to, so the next kind can be made under the
    // same name.
    ASSERT_EQ(::unlink(host.c_str()), 0);
  }
}

TEST_F(FileDialogsTest, TheDialogsOwnTextsAreEnglishWithTheEnglishSwitch) {
  SystemIni.nEnglish = 1;
  ScriptedBoxes boxes;
  std::string ok;
  Open([&](const plat::DialogShown& s) {
    // The OK button's text is read while the dialog is up, up to 100 characters.
    plat::GetDlgItemText(s.dialog, plat::kIdOk, ok, 100);
    plat::PushTextInput(s.windowId, "nothere");
    plat::PushKeyStroke(s.windowId, VK_RETURN);
    plat::PushKeyStroke(s.windowId, VK_ESCAPE);
  });
  EXPECT_EQ(ok, "Open");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "nothere\nFile not found.\nCheck the file name and try again.");
}

TEST_F(FileDialogsTest, TheDefaultExtensionCompletesAName) {
  // Open: a missing name is tried with it.
  ASSERT_EQ(Open(
                [](const plat::DialogShown& s) {
                  // notes does not exist, so Return tries notes.txt with the default extension and
                  // opens it. This happens even though the list's filter is "Stage".
                  plat::PushTextInput(s.windowId, "notes");
                  plat::PushKeyStroke(s.windowId, VK_RETURN);
                },
                "data\\stg4", kTwoFilters, "txt"),
            1);
  EXPECT_EQ(Path(), "data\\stg4\\notes.txt");
  // Save: a name without extension gets it; one with an extension keeps its own.
  const struct {
    const char* typed;
    std::string path;
  } saves[] = {{"rec", "user_data\\rpl4\\rec.rpl4_1"}, {"rec.bak", "user_data\\rpl4\\rec.bak"}};
  for (const auto& c : saves) {
    ASSERT_EQ(Save(
                  [&](const plat::DialogShown& s) {
                    plat::PushTextInput(s.windowId, c.typed);
                    plat::PushKeyStroke(s.windowId, VK_RETURN);
                  },
                  "", 0),
              1);
    EXPECT_EQ(Path(), c.path);
  }
}

TEST_F(FileDialogsTest, AnExistingFileAsksBeforeItIsOverwrittenNoStaysYesTakesIt) {
  // The scripted boxes answer in order: No to the first question and Yes to the second.
  ScriptedBoxes boxes({plat::BOX_NO, plat::BOX_YES});
  int enters = 0;
  const int result = Save(
      [&](const plat::DialogShown& s) {
        // The proposed "old" is completed to old.rpl4_1, which SetUp wrote into the save folder,
        // so the question comes up.
        plat::PushKeyStroke(s.windowId, VK_RETURN);  // No: the dialog stays
        plat::PushKeyStroke(s.windowId, VK_RETURN);  // Yes
        // Set inside the script, this shows that the script ran before Save returned.
        enters = 2;
      },
      "old", 1);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Path(), "user_data\\rpl4\\old.rpl4_1");
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "old.rpl4_1" + Sjis(" は既に存在します。\n上書きしますか?"));
  EXPECT_EQ(boxes.shown[0].buttons, plat::BoxButtons::YesNo);
  EXPECT_EQ(boxes.shown[0].defaultButton, 1);
}

TEST_F(FileDialogsTest, SeveralFilesComeBackAsFullPathsInListOrderAndOneAsOnePath) {
  cVector<std::string> three;
  ASSERT_EQ(Open(
                [](const plat::DialogShown& s) {
                  plat::PushClick(s.windowId, LineRect(s, plat::kFileListId, 4));
                  plat::PushKeyEvent(s.windowId, VK_CONTROL, true);
                  plat::PushClick(s.windowId, LineRect(s, plat::kFileListId, 2));
                  plat::PushClick(s.windowId, LineRect(s, plat::kFileListId, 3));
                  plat::PushKeyEvent(s.windowId, VK_CONTROL, false);
                  plat::PushClick(s.windowId, FileDialogsTest::ItemRect(s, plat::kIdOk));
                },
                "data\\stg4", kStageFilter, "", 1, &three),
            1);
  EXPECT_EQ(std::vector<std::string>(three.begin(), three.end()),
            (std::vector<std::string>{"data\\stg4\\a.stg4_1", "data\\stg4\\B.stg4_2", "data\\stg4\\c.rpl4_1"}));
  // The buffer holds the folder, then each name, each ended by a NUL, with one more NUL closing
  // the list.
  const char expected[] = "data\\stg4\0a.stg4_1\0B.stg4_2\0c.rpl4_1\0";  // and the literal's own NUL
  EXPECT_EQ(std::string(m_buffer.data(), sizeof(expected)), std::string(expected, sizeof(expected)));

  cVector<std::string> one;
  ASSERT_EQ(Open(
                [](const plat::DialogShown& s) {
                  // A double click chooses one file even in multi mode, and the vector gets its
                  // full path.
                  plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 3));
                },
                "data\\stg4", kStageFilter, "", 1, &one),
            1);
  EXPECT_EQ(std::vector<std::string>(one.begin(), one.end()), (std::vector<std::string>{"data\\stg4\\B.stg4_2"}));
}

TEST_F(FileDialogsTest, APathTooLongForTheBufferIsRefusedNeverCut) {
  ScriptedBoxes boxes;
  const int result = Open(
      [](const plat::DialogShown& s) {
        plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 2));  // data\stg4\a.stg4_1: 19 bytes
        plat::PushKeyStroke(s.windowId, VK_ESCAPE);
      },
      "data\\stg4", kStageFilter, "", 0, nullptr, 18);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The box names only the file, not the whole path that did not fit.
  EXPECT_EQ(boxes.shown[0].text, "a.stg4_1\n" + Sjis("パス名が長すぎます。"));
  // The refusal writes nothing, and the Escape that follows clears the buffer, as any cancel does.
  EXPECT_EQ(std::vector<char>(18, '\0'), m_buffer);
  // With room for the NUL it fits.
  ASSERT_EQ(Open(
                [](const plat::DialogShown& s) {
                  plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 2));
                },
                "data\\stg4", kStageFilter, "", 0, nullptr, 19),
            1);
  EXPECT_EQ(Path(), "data\\stg4\\a.stg4_1");
}

TEST_F(FileDialogsTest, PaletteEntry0IsBlackWhileOpenOnlyUnder8BitDirectDraw) {
  const struct {
    const char* name;
    int running, direct3D, bits;
    bool palette;
  } cases[] = {
      {"8-bit DirectDraw", 1, 0, 8, true},
      {"16-bit DirectDraw", 1, 0, 16, false},
      {"Direct3D", 1, 1, 8, false},
      {"no drawing layer", 0, 0, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recording display keeps each palette call as text in m_vCalls.
    cRecordingDisplay display;
    display.m_bRunning = c.running;
    display.m_bDirect3D = c.direct3D;
    display.m_nBits = c.bits;
    std::vector<std::vector<std::string>> whileOpen;
    // The calls are taken when the dialog shows, so whileOpen[0] shows what was done before the
    // player could see the dialog.
    auto end = [&](const plat::DialogShown& s) {
      whileOpen.push_back(display.m_vCalls);
      plat::PushKeyStroke(s.windowId, VK_ESCAPE);
    };
    auto choose = [&](const plat::DialogShown& s) {
      whileOpen.push_back(display.m_vCalls);
      plat::PushDoubleClick(s.windowId, LineRect(s, plat::kFileListId, 2));
    };
    // Three dialogs: one ended by a choice, one by a cancel, and one Save.
    Open(choose);
    Open(end);
    Save(end, "x", 1);
    const std::vector<std::string> set = {"set 0 0 0 0"};
    const std::vector<std::string> none;
    ASSERT_EQ(whileOpen.size(), 3u);
    // The palette entry is set before the dialog shows, and the restore only comes after it
    // closes.
    EXPECT_EQ(whileOpen[0], c.palette ? set : none);
    const std::vector<std::string> three = {"set 0 0 0 0", "restore", "set 0 0 0 0", "restore", "set 0 0 0 0",
                                            "restore"};
    // Only the case with the layer running, direct3D off and 8 bits gets the pair, once per
    // dialog. It gets it whether the dialog ended by a choice or a cancel.
    EXPECT_EQ(display.m_vCalls, c.palette ? three : none);
  }
}
