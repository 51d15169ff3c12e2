// The message and picture commands find a shown window or picture by its
// ID through the lists' index, as a walk of the list did: the first in
// list order, a replacement in the same place, a window of the same size
// filled again in place, a close that takes it away and one of no shown
// ID that does nothing. The index follows every way an entry leaves: the
// drawing's end of a timed one, the stage's clear, a replacement, a close.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "display_objects_env.h"
#include "game/display_commands.h"
#include "game/shown_lists_drawing.h"
#include "platform/bmp_bytes.h"
#include "support/flow_builders.h"

namespace {

using testsupport::CommandDef;

class IdLookup : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    ASSERT_TRUE(Start(16));
    MakeMessageFont(16);
    hero = &PlaceHero(300, 200);
    // Pictures 1 to 3: images of 8 x 8, 16 x 8 and 24 x 8.
    Database.m_vPicture.resize(4);
    for (int n = 1; n <= 3; ++n) {
      const int w = 8 * n, pitch = (w * 3 + 3) & ~3;
      const std::string file = "id" + std::to_string(n) + ".bmp";
      std::ofstream(file, std::ios::binary)
          << bmpbytes::File(bmpbytes::Info(w, 8, 24), "", std::string(static_cast<size_t>(pitch) * 8, '\x40'));
      Database.m_vPicture[static_cast<size_t>(n)].m_strFile = file;
    }
  }

  // A window of `text` by ID `id` (0 none) until the stage ends, or for
  // `tenths`; close closes that ID.
  void Message(const std::string& text, int id, int close = 0, int tenths = 0) {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE)
                       .Param(6, tenths ? MESSAGEDISPLAY_TIME : MESSAGEDISPLAY_STAGE)
                       .Param(7, tenths)
                       .Param(12, id > 0)
                       .Param(13, id)
                       .Param(15, close)
                       .Def();
    c.m_strText = text;
    CmdMessage(*hero, c, 0);
  }
  // Picture `number` (0 closes) by ID `id` (0 none) until the stage ends,
  // or for `tenths`.
  void Picture(int number, int id, int tenths = 0) {
    CmdShowPicture(*hero, CommandDef(ACTCMDTYPE_SHOW_PICTURE)
                              .Param(0, number)
                              .Param(7, 100)
                              .Param(8, tenths ? 2 : 1)
                              .Param(9, tenths)
                              .Param(12, id > 0)
                              .Param(13, id)
                              .Def());
  }

  // The windows' texts in list order, each with the ID it carries.
  std::vector<std::string> Windows() {
    std::vector<std::string> out;
    for (const cMessageWindow& w : world.Scene().m_Messages)
      out.push_back(w.m_strText + (w.m_bUseId ? "#" + std::to_string(w.m_nWindowId) : ""));
    return out;
  }
  // The pictures in list order, each by its number and ID and the width of
  // the image at its place in Off_Picture, which must be its own.
  std::vector<std::string> Pictures() {
    std::vector<std::string> out;
    auto image = Off_Picture.begin();
    for (const cPictureInstance& p : world.Scene().m_Pictures) {
      EXPECT_TRUE(image != Off_Picture.end() && &*image == &*p.m_itImage) << "the n-th picture has the n-th image";
      out.push_back(std::to_string(p.m_nPicture) + (p.m_bUseId ? "#" + std::to_string(p.m_nPictureId) : "") + ":" +
                    (image != Off_Picture.end() ? std::to_string(image->nWidth) : "none"));
      if (image != Off_Picture.end()) ++image;
    }
    EXPECT_EQ(Off_Picture.size(), world.Scene().m_Pictures.size());
    EXPECT_EQ(Off_PictureDef.size(), Off_Picture.size());
    return out;
  }

  cHero* hero = nullptr;
};

struct LookupCase {
  const char* what;
  std::function<void(IdLookup&)> steps;
  std::vector<std::string> windows;
  std::vector<std::string> pictures;
};

class IdLookupTable : public IdLookup {
 public:
  void Run(const LookupCase& c) {
    c.steps(*this);
    EXPECT_EQ(Windows(), c.windows) << c.what;
    EXPECT_EQ(Pictures(), c.pictures) << c.what;
  }
  using IdLookup::Message;
  using IdLookup::Picture;
};

TEST_F(IdLookupTable, ByIdTheFirstIsFoundReplacedInItsPlaceOrClosed) {
  const LookupCase cases[] = {
      {"a new ID is appended",
       [](IdLookup& t) {
         static_cast<IdLookupTable&>(t).Message("AB", 1);
         static_cast<IdLookupTable&>(t).Message("CD", 2);
       },
       {"AB#1", "CD#2"}, {}},
      {"the same size is filled again in place",
       [](IdLookup& t) {
         auto& u = static_cast<IdLookupTable&>(t);
         u.Message("AB", 1), u.Message("CD", 2), u.Message("EF", 3), u.Message("XY", 2);
       },
       {"AB#1", "XY#2", "EF#3"}, {}},
      {"another size takes the same place",
       [](IdLookup& t) {
         auto& u = static_cast<IdLookupTable&>(t);
         u.Message("AB", 1), u.Message("CD", 2), u.Message("EF", 3), u.Message("LONGER", 2);
       },
       {"AB#1", "LONGER#2", "EF#3"}, {}},
      {"a close takes it away, one of no shown ID does nothing",
       [](IdLookup& t) {
         auto& u = static_cast<IdLookupTable&>(t);
         u.Message("AB", 1), u.Message("CD", 2), u.Message("", 1, 1), u.Message("", 9, 1), u.Message("GH", 0, 1);
       },
       {"CD#2"}, {}},
      {"a picture by ID replaces in its place, its image too",
       [](IdLookup& t) {
         auto& u = static_cast<IdLookupTable&>(t);
         u.Picture(1, 4), u.Picture(2, 5), u.Picture(1, 6), u.Picture(3, 5);
       },
       {}, {"1#4:8", "3#5:24", "1#6:8"}},
      {"a picture closed by ID, one of no shown ID does nothing",
       [](IdLookup& t) {
         auto& u = static_cast<IdLookupTable&>(t);
         u.Picture(1, 4), u.Picture(2, 0), u.Picture(3, 5), u.Picture(0, 4), u.Picture(0, 9);
       },
       {}, {"2:16", "3#5:24"}},
  };
  for (const LookupCase& c : cases) {
    Run(c);
    ClearShown();
  }
}

// Two entries of one ID (the commands never make such, a list may hold
// them): the first in list order is the one found, then the other.
TEST_F(IdLookup, OfTwoEntriesOfOneIdTheFirstIsFound) {
  auto& scene = world.Scene();
  Message("AB", 3);
  Message("CD", 4);
  scene.m_Messages.emplace(scene.m_Messages.begin(), MESSAGEMODE_TEXT, "EF", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                           MESSAGEDISPLAY_STAGE, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3);
  Message("", 3, 1);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"AB#3", "CD#4"}));
  Message("", 3, 1);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"CD#4"}));
}

// Entries that leave by the drawing, the stage's clear, a replacement or a
// close are found no more, and what comes after them is.
TEST_F(IdLookup, TheIndexFollowsEveryWayAnEntryLeaves) {
  auto& scene = world.Scene();
  Message("AB", 1, 0, 1);  // six frames
  Picture(1, 1, 1);
  Message("CD", 2);
  Picture(2, 2);
  for (int frame = 0; frame < 8; ++frame) {
    DrawStagePictures(scene, &BackBuffer, 0, 0);
    DrawStageMessages(scene, &BackBuffer, 0);
  }
  EXPECT_EQ(scene.m_Messages.Find(1), scene.m_Messages.end()) << "the drawing ended it";
  EXPECT_EQ(scene.m_Pictures.Find(1), scene.m_Pictures.end());
  Message("EF", 1);
  Picture(3, 1);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"CD#2", "EF#1"}));
  EXPECT_EQ(Pictures(), (std::vector<std::string>{"2#2:16", "3#1:24"}));
  Message("LONGER", 2);
  Picture(1, 2);
  EXPECT_EQ(scene.m_Messages.Find(2)->m_strText, "LONGER") << "the replacement is found";
  EXPECT_EQ(scene.m_Pictures.Find(2)->m_nPicture, 1);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"LONGER#2", "EF#1"}));
  EXPECT_EQ(Pictures(), (std::vector<std::string>{"1#2:8", "3#1:24"}));
  scene.m_Messages.clear();
  DDReleaseSurfaceList(Off_Msg);
  Off_Msg.clear();
  Off_MsgDef.clear();
  CmdShowPicture(*hero, CommandDef(ACTCMDTYPE_SHOW_PICTURE).Def());
  EXPECT_EQ(scene.m_Messages.Find(2), scene.m_Messages.end()) << "the stage's clear";
  EXPECT_EQ(scene.m_Pictures.Find(2), scene.m_Pictures.end());
  Message("GH", 2);
  Picture(2, 2);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"GH#2"}));
  EXPECT_EQ(Pictures(), (std::vector<std::string>{"2#2:16"}));
}

}  // namespace
