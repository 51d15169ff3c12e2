#pragma once
// The frame loop's drawing put in front of the one it replaces while it
// lives: every call passed on to that one, and Presented called after each
// frame shown, on the thread presenting it.
#include "media/dd_frame.h"

class PassedOnFrames : public cFrameDrawing {
 public:
  PassedOnFrames() : m_previous(FrameDrawing) { FrameDrawing = this; }
  ~PassedOnFrames() override { FrameDrawing = m_previous; }
  PassedOnFrames(const PassedOnFrames&) = delete;
  PassedOnFrames& operator=(const PassedOnFrames&) = delete;
  bool IsDirect3D() override { return m_previous->IsDirect3D(); }
  bool IsWindowed() override { return m_previous->IsWindowed(); }
  bool IsPrimaryLost() override { return m_previous->IsPrimaryLost(); }
  bool Restore() override { return m_previous->Restore(); }
  bool RestoreSurfaceSets() override { return m_previous->RestoreSurfaceSets(); }
  bool Present(int fps, int overlay, DDSURFACEDATA* sheet) override {
    const bool shown = m_previous->Present(fps, overlay, sheet);
    Presented();
    return shown;
  }
  void ShowFrame(int sync) override {
    m_previous->ShowFrame(sync);
    Presented();
  }
  void DrawText(int font, int x, int y, const char* text) override { m_previous->DrawText(font, x, y, text); }
  void DrawTextBox(int font, int x, int y, int w, int h, const char* text) override {
    m_previous->DrawTextBox(font, x, y, w, h, text);
  }

 protected:
  virtual void Presented() = 0;

 private:
  cFrameDrawing* m_previous;
};
