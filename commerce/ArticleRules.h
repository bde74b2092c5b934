#pragma once
// The rules the goods keep on the code lists their documents name: the
// articles' and services' displayed names, references cleared when they name
// nothing, deletions refused while a goods line, a work order or an invoice
// line still names the code (checked again inside the delete's write), every
// warehouse list read again after a change of the organisational units. (The
// price list's fields and cards are the price list's, PriceList.h.)
namespace commerce {

class TGoodsDM;

void InstallArticleRules(TGoodsDM& dm);

} // namespace commerce
