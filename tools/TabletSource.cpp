/*
 * Hands out the tablet source in use: the installed pointer or, while that is null, a static
 * fallback that reports no packet.
 */
#include "tools/TabletSource.h"

namespace {
class ClosedTablet : public TabletSource {
public:
  int32_t query(TabletPacket*) override { return 10; }
  void toFixedLocation(FixedLocation&, const TabletPacket&, const IPoint&) const override {}
};

ClosedTablet closedTablet;
TabletSource* installed = nullptr;
}  // namespace

TabletSource& tabletSource() { return installed ? *installed : closedTablet; }

void setTabletSource(TabletSource* source) { installed = source; }
