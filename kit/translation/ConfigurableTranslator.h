// A translator with settings for its saves: the settings live in memory, guarded by a
// lock, since a settings view changes them while a save may read them, and apply to
// every save after a change. A Settings type with a Checked() member has every value
// set through SetSettings brought within its range by it.
#pragma once

#include "GuardedValue.h"
#include "ImageTranslator.h"

namespace kit {

template<typename S> class ConfigurableTranslator : public ImageTranslator
{
public:
    using Settings = S;

    explicit ConfigurableTranslator(const ImageFormat& format)
        : ImageTranslator(format)
        , fSettings(Settings())
    {
    }

    Settings GetSettings() const { return fSettings.Get(); }
    void SetSettings(const Settings& settings)
    {
        if constexpr (requires { settings.Checked(); })
            fSettings.Set(settings.Checked());
        else
            fSettings.Set(settings);
    }

    // A view with a control for each setting; changes apply to the saves after them.
    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override = 0;

private:
    GuardedValue<Settings> fSettings;
};

// A quality setting, brought within 0..100.
inline int32 CheckedQuality(int32 quality)
{
    return quality < 0 ? 0 : quality > 100 ? 100 : quality;
}

} // namespace kit
