#include "platform/ColourPicker.h"
#include "platform/DesktopSession.h"
#include "platform/portal/PortalColourPicker.h"
#include "platform/portal/PortalGlobalHotKeys.h"
#include "platform/portal/PortalSyntheticInput.h"
#include "platform/portal/PortalVersions.h"
#include "platform/PrimarySelectionText.h"
#include "platform/Unavailable.h"
#include "platform/x11/X11Backend.h"

// The backend of each service is chosen here, once per request, from the session the suite
// runs in; the tools only ever see the interfaces. Each service carries what this session
// withholds from it, for the tools to show.

namespace {

using DesktopSession::Service;

QString notices(std::initializer_list<Service> services)
{
    QStringList sentences;
    for (Service service : services) {
        const QString sentence = DesktopSession::notice(service);
        if (!sentence.isEmpty() && !sentences.contains(sentence))
            sentences << sentence;
    }
    return sentences.join(QLatin1Char(' '));
}

template <typename Interface>
std::unique_ptr<Interface> noticed(std::unique_ptr<Interface> service, const QString &notice)
{
    service->setSessionNotice(notice);
    return service;
}

} // namespace

std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(QObject *parent)
{
    // Inside a Wayland session the portal reaches every window; XWayland only X11 ones.
    if (DesktopSession::portalOffers(Service::HotKeys))
        return std::make_unique<PortalGlobalHotKeys>(QDBusConnection::sessionBus(), parent);
    std::unique_ptr<GlobalHotKeys> hotKeys = X11Backend::hotKeys(parent);
    if (!hotKeys)
        hotKeys = std::make_unique<Unavailable::HotKeys>(parent);
    return noticed(std::move(hotKeys), notices({Service::HotKeys}));
}

std::unique_ptr<DesktopTweaks> createDesktopTweaks()
{
    std::unique_ptr<DesktopTweaks> tweaks = X11Backend::tweaks();
    if (!tweaks || DesktopSession::kind() != DesktopSession::Kind::X11)
        tweaks = std::make_unique<Unavailable::Tweaks>();
    return noticed(std::move(tweaks), notices({Service::DesktopSwitches}));
}

std::unique_ptr<SyntheticInput> createSyntheticInput()
{
    if (DesktopSession::portalOffers(Service::Input)) {
        auto portal = std::make_unique<PortalSyntheticInput>(
            QDBusConnection::sessionBus(),
            PortalVersions::ofSession().version(PortalVersions::remoteDesktop));
        // XWayland still tells where the pointer is over its windows.
        portal->setPointerSource(X11Backend::input());
        return noticed(std::move(portal), notices({Service::PointerPosition}));
    }
    std::unique_ptr<SyntheticInput> input = X11Backend::input();
    if (!input)
        input = std::make_unique<Unavailable::Input>();
    return noticed(std::move(input), notices({Service::Input, Service::PointerPosition}));
}

std::unique_ptr<SyntheticInput> createPointerReader()
{
    // Reads only: it never sends input, on any connection.
    class Reader : public Unavailable::Input
    {
    public:
        explicit Reader(std::unique_ptr<SyntheticInput> source) : m_source(std::move(source)) {}
        std::optional<QPoint> cursorPosition() const override { return m_source->cursorPosition(); }

    private:
        std::unique_ptr<SyntheticInput> m_source;
    };
    std::unique_ptr<SyntheticInput> pointer = X11Backend::pointer();
    if (!pointer)
        return noticed(std::make_unique<Unavailable::Input>(), notices({Service::PointerPosition}));
    return noticed(std::make_unique<Reader>(std::move(pointer)),
                   notices({Service::PointerPosition}));
}

std::unique_ptr<WindowProbe> createWindowProbe()
{
    std::unique_ptr<WindowProbe> probe = X11Backend::probe();
    if (!probe)
        probe = std::make_unique<Unavailable::Probe>();
    return noticed(std::move(probe), notices({Service::OtherWindows, Service::PixelColour}));
}

std::unique_ptr<DesktopWindows> createDesktopWindows()
{
    std::unique_ptr<DesktopWindows> windows = X11Backend::windows();
    if (!windows)
        windows = std::make_unique<Unavailable::Windows>();
    return noticed(std::move(windows), notices({Service::OtherWindows}));
}

std::unique_ptr<SelectionText> createSelectionText()
{
    std::unique_ptr<SelectionText> selection = X11Backend::selection();
    if (!selection)
        selection = std::make_unique<PrimarySelectionText>(nullptr);
    return noticed(std::move(selection), notices({Service::SelectedText}));
}

std::unique_ptr<ColourPicker> createColourPicker()
{
    if (DesktopSession::portalOffers(Service::PixelColour))
        return std::make_unique<PortalColourPicker>(QDBusConnection::sessionBus());
    return nullptr;
}
