// A view that shows one picture (or none), the counterpart of the phone
// platform's image view.
#pragma once

#include <functional>

#include "platform/Image.h"
#include "platform/View.h"

namespace Platform {

class ImageView : public View {
public:
    ImageView() = default;
    ~ImageView() override;

    // nullptr shows nothing.
    void setImage(ImagePtr image)
    {
        _maker = nullptr;
        _image = std::move(image);
    }
    // The picture as the way to make it, made when it is first looked at
    // (image()): a refresh whose picture nobody looks at (the lines alone)
    // draws none. The maker must give what setImage would have been given
    // at this call.
    void setImageMaker(std::function<ImagePtr()> maker)
    {
        _image = nullptr;
        _maker = std::move(maker);
    }
    const ImagePtr& image() const
    {
        if (_maker) {
            const std::function<ImagePtr()> maker = std::move(_maker);
            _maker = nullptr;
            _image = maker();
        }
        return _image;
    }

private:
    mutable ImagePtr _image;
    mutable std::function<ImagePtr()> _maker;
};

} // namespace Platform
