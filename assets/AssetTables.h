#pragma once
// Declares the tables of fixed assets and small inventory (before any database
// connects).
namespace assets {
void RegisterAssetTables();
}
