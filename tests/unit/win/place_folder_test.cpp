// Each place's folder as the shell reports it.
#include "rules/place_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "base/process_state.h"

namespace {

TEST(PlaceFolder, EachPlaceHasItsOwnFolderWithOneTrailingBackslash)
{
    InitTextCodePage();
    const std::string desktop = PlaceFolder(Place::Desktop);
    const std::string programs = PlaceFolder(Place::StartMenu);
    const std::string startup = PlaceFolder(Place::Startup);
    for (const std::string& folder : {desktop, programs, startup}) {
        ASSERT_GE(folder.size(), 4u);
        EXPECT_EQ(folder.back(), '\\');
        EXPECT_NE(folder[folder.size() - 2], '\\');
    }
    EXPECT_NE(desktop, programs);
    // Startup lies inside the user's Programs folder.
    EXPECT_EQ(startup.rfind(programs, 0), 0u);
    EXPECT_GT(startup.size(), programs.size());
}

}  // namespace
