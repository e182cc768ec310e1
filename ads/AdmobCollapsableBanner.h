#pragma once
// A collapsible banner of the direct ad network at the bottom of the screen, in place of the
// mediation banner: hidden mediation banner while one has loaded, the mediation banner back when
// one fails. Every request makes a new view; old views are destroyed in batches.
#include <memory>
#include <string>
#include <vector>

#include "platform/direct_ads.h"
#include "platform/objects.h"

namespace qs {

class AdmobCollapsableBanner : public Behaviour {
public:
    static Weak<AdmobCollapsableBanner> instance;
    static std::string bannerID;

    std::vector<std::shared_ptr<DirectBannerView>> _listBannerView;
    std::shared_ptr<DirectBannerView> currentBannerView;

    void start() override;

    void RequestBanner();
    void DestroyBannerView(bool isForceDestroy);
    void HideBanner();

private:
    void onLoadFailed(const std::weak_ptr<DirectBannerView>& failed);
    void release(const std::shared_ptr<DirectBannerView>& view);
};

}  // namespace qs
