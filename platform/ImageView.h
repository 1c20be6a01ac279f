// A view that shows one picture (or none), the counterpart of the phone
// platform's image view.
#pragma once

#include "platform/Image.h"
#include "platform/View.h"

namespace Platform {

class ImageView : public View {
 public:
  ImageView() = default;
  ~ImageView() override;

  // nullptr shows nothing.
  void setImage(ImagePtr image) { _image = std::move(image); }
  const ImagePtr& image() const { return _image; }

 private:
  ImagePtr _image;
};

}  // namespace Platform
