#pragma once
// The commands of the hidden opening-balance items of the fixed-asset menu.
class TGlavnaF;
namespace assets {
void InstallYearOpeningCommands(TGlavnaF& main);
}
