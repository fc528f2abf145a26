#pragma once
// The pictures kept in the application bundle's resources folder. Each is loaded on
// first use and shared for the rest of the run; a missing file gives nil, and the next
// use tries again.

#include "platform/Picture.h"
#include "platform/Ref.h"

#include <string>

// The picture of a file in the bundle resources folder, cached by file name.
Ref<Picture> ResourcePicture(const std::string& fileName);

Ref<Picture> ActionMenuButton();
Ref<Picture> AddButton();
Ref<Picture> DeleteButton();
Ref<Picture> HelpButton();
Ref<Picture> RemoveButton();
Ref<Picture> PrintCenter();
Ref<Picture> AddGroup();
Ref<Picture> adddelbar();
Ref<Picture> DeleteGroup();
Ref<Picture> bottomLeopard2();
Ref<Picture> btnShad2();
Ref<Picture> chart32();
Ref<Picture> chart20();
Ref<Picture> greenPlus();
Ref<Picture> greenEdit();
Ref<Picture> greenMinus();
Ref<Picture> greenAllot();
Ref<Picture> chartBig();
Ref<Picture> web16();
Ref<Picture> user();
Ref<Picture> pc1();
Ref<Picture> pc2();
Ref<Picture> pc3();
Ref<Picture> pc4();
Ref<Picture> pc5();
Ref<Picture> pc6();
Ref<Picture> pc7();
Ref<Picture> pc8();
Ref<Picture> pc9();
Ref<Picture> pc10();
Ref<Picture> pc11();
Ref<Picture> pc12();
Ref<Picture> pc13();
Ref<Picture> pc14();
Ref<Picture> pc15();
Ref<Picture> pc16();
Ref<Picture> pc17();
Ref<Picture> pc18();
Ref<Picture> pc19();
Ref<Picture> pc20();
Ref<Picture> greyMinus();
Ref<Picture> greyPlus();
Ref<Picture> chartSheild3();
Ref<Picture> chartSheild80();
Ref<Picture> chartSheild128();

// The colour chip pc1 ... pc20 by its number; nil outside 1 to 20.
Ref<Picture> ColourChip(int number);

// The saved landscape page setup "Landscape", read on the first call only.
std::string Landscape();
