/*
 * Declares a progress dialog that alone owns its Qt window through a unique_ptr and keeps an
 * elapsed timer beside it; the destructor is defined elsewhere.
 */
#pragma once
// The progress dialog on Qt.
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

#include "widgets/ProgressDialog.h"

namespace zav::widgets {

class QtProgressDialog : public TProgressDialog {
  public:
    ~QtProgressDialog() override;
    void Show(const std::string& title, const std::string& text, int done, int total) override;
    bool Update(int done) override;
    void Hide() override;

  private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceRepaint_;
};

} // namespace zav::widgets
