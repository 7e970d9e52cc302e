#pragma once
// Stand-ins for refreshMapMenus() and refreshFeeds() of shell/ui/Extensions.h
// until that header offers them; removed then.
namespace quadrillo {
void refreshMapMenus();
void refreshFeeds();
} // namespace quadrillo
