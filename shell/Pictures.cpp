/*
 * Loads pictures and the landscape text from the bundle's resources folder on demand and keeps
 * them in module-level caches, which are emptied when the module state is released.
 * ResourcePicture is the one loader. The named accessors and ColourChip only turn a name or number
 * into a file name. Landscape reads its text once and keeps the result even when it is empty.
 */
#include "shell/Pictures.h"

#include "platform/Application.h"
#include "platform/FolderItem.h"

#include <map>

namespace {
// The release hook is registered on the first call only. Clearing the map makes every picture load
// again afterwards.
std::map<std::string, Ref<Picture>>& cache() {
    static std::map<std::string, Ref<Picture>> pictures;
    static bool registered = false;
    if (!registered) {
        registered = true;
        OnReleaseModuleState([] { pictures.clear(); });
    }
    return pictures;
}

// permaText holds the landscape text. loaded records that a read was tried, so a missing file is
// not looked for again.
struct LandscapeCache {
    std::string permaText;
    bool loaded = false;
};
LandscapeCache& landscape() {
    static LandscapeCache state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // A fresh LandscapeCache has loaded false, so the next Landscape call reads the file
        // again.
        OnReleaseModuleState([] { state = LandscapeCache(); });
    }
    return state;
}
} // namespace

Ref<Picture> ResourcePicture(const std::string& fileName) {
    auto& pictures = cache();
    // A cached nil from a failed load is not a hit. The lookup falls through and tries the file
    // again.
    if (auto it = pictures.find(fileName); it != pictures.end() && it->second) return it->second;
    auto resources = BundleResourcesFolder();
    // With no resources folder nothing is cached, so the next call looks again.
    if (!resources) return nullptr;
    Ref<Picture> picture;
    if (auto file = resources->Child(fileName)) picture = file->OpenAsPicture();
    // Stores whatever was loaded, nil included. A later successful try overwrites a nil entry.
    pictures[fileName] = picture;
    return picture;
}

Ref<Picture> ActionMenuButton() { return ResourcePicture("actionMenuButton.tif"); }
Ref<Picture> AddButton() { return ResourcePicture("AddButton.tif"); }
Ref<Picture> DeleteButton() { return ResourcePicture("DeleteButton.tiff"); }
Ref<Picture> HelpButton() { return ResourcePicture("HelpButton.tif"); }
Ref<Picture> RemoveButton() { return ResourcePicture("RemoveButton.tif"); }
Ref<Picture> PrintCenter() { return ResourcePicture("Print Center.png"); }
Ref<Picture> AddGroup() { return ResourcePicture("AddGroup.tif"); }
Ref<Picture> adddelbar() { return ResourcePicture("adddelbar.tif"); }
Ref<Picture> DeleteGroup() { return ResourcePicture("DeleteGroup.tif"); }
Ref<Picture> bottomLeopard2() { return ResourcePicture("bottomLeopard2.png"); }
Ref<Picture> btnShad2() { return ResourcePicture("btnShad2.png"); }
Ref<Picture> chart32() { return ResourcePicture("chart32.png"); }
Ref<Picture> chart20() { return ResourcePicture("chart20.png"); }
Ref<Picture> greenPlus() { return ResourcePicture("greenPlus.png"); }
Ref<Picture> greenEdit() { return ResourcePicture("greenEdit.png"); }
Ref<Picture> greenMinus() { return ResourcePicture("greenMinus.png"); }
Ref<Picture> greenAllot() { return ResourcePicture("greenAllot.png"); }
Ref<Picture> chartBig() { return ResourcePicture("chartBig.png"); }
Ref<Picture> web16() { return ResourcePicture("web16.png"); }
Ref<Picture> user() { return ResourcePicture("user.png"); }
Ref<Picture> greyMinus() { return ResourcePicture("greyMinus.png"); }
Ref<Picture> greyPlus() { return ResourcePicture("greyPlus.png"); }
Ref<Picture> chartSheild3() { return ResourcePicture("chartSheild3.png"); }
Ref<Picture> chartSheild80() { return ResourcePicture("chartSheild80.png"); }
Ref<Picture> chartSheild128() { return ResourcePicture("chartSheild128.png"); }

// Only 1 to 20 name a chip. For example, 7 gives "pc7.tif", while 0 or 21 give nil without any
// file being looked up.
Ref<Picture> ColourChip(int number) {
    if (number < 1 || number > 20) return nullptr;
    // The second chip's file alone carries the four-letter extension.
    return ResourcePicture("pc" + std::to_string(number) + (number == 2 ? ".tiff" : ".tif"));
}

Ref<Picture> pc1() { return ColourChip(1); }
Ref<Picture> pc2() { return ColourChip(2); }
Ref<Picture> pc3() { return ColourChip(3); }
Ref<Picture> pc4() { return ColourChip(4); }
Ref<Picture> pc5() { return ColourChip(5); }
Ref<Picture> pc6() { return ColourChip(6); }
Ref<Picture> pc7() { return ColourChip(7); }
Ref<Picture> pc8() { return ColourChip(8); }
Ref<Picture> pc9() { return ColourChip(9); }
Ref<Picture> pc10() { return ColourChip(10); }
Ref<Picture> pc11() { return ColourChip(11); }
Ref<Picture> pc12() { return ColourChip(12); }
Ref<Picture> pc13() { return ColourChip(13); }
Ref<Picture> pc14() { return ColourChip(14); }
Ref<Picture> pc15() { return ColourChip(15); }
Ref<Picture> pc16() { return ColourChip(16); }
Ref<Picture> pc17() { return ColourChip(17); }
Ref<Picture> pc18() { return ColourChip(18); }
Ref<Picture> pc19() { return ColourChip(19); }
Ref<Picture> pc20() { return ColourChip(20); }

std::string Landscape() {
    auto& state = landscape();
    // loaded is set before the read. A missing folder, file or stream therefore leaves permaText
    // empty, and no later call retries until the module state is released.
    if (!state.loaded) {
        state.loaded = true;
        if (auto resources = BundleResourcesFolder()) {
            if (auto file = resources->Child("Landscape")) {
                if (auto stream = file->OpenAsTextFile()) {
                    state.permaText = stream->ReadAll();
                    stream->Close();
                }
            }
        }
    }
    // Returned by value, so callers get their own string and cannot change the cached text.
    return state.permaText;
}
