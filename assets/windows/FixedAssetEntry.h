#pragma once
// The older fixed-asset menu "OsnovnaSredstvaVrenk", which no side-panel
// button installs, and its command: the universal entry form in its
// fixed-asset mode, with the calculation and the write-off of a document.
class TGlavnaF;

namespace assets {

void InstallFixedAssetEntry(TGlavnaF& main);

} // namespace assets
