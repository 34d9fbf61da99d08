// ============================================================================================
// renderer.h — the GL side of the sprite renderer: textures, the shader, the vertex buffer,
// and one draw call per run of the batch (batch.h).
//
// PURPOSE
//   The window backend calls RendererInit once its context is current, and brackets every render
//   with RendererBegin / RendererEnd. GL is touched only there: pictures loaded during an update
//   wait (as pixels) for the next RendererBegin to become textures.
//
// DEPENDENCIES
//   gl_api.h (entry points), batch.h (the CPU side), image.h.
// ============================================================================================
#pragma once

#include "platform/gl/batch.h"
#include "platform/gl/gl_api.h"

namespace platform::gl {

// Loads GL, builds the shader, the buffers and the white texture. False when the context cannot
// run the renderer (the reason is on standard error).
bool RendererInit(GlLoader loader);

// Creates the textures of pictures loaded since the last render, sets the viewport to the
// framebuffer (width x height pixels), clears it and opens the batch with the start state.
void RendererBegin(int width, int height);
// Draws what the batch still holds and returns true, or returns false without drawing when the
// frame repeats exactly the one drawn last (same size, same fill, no texture changed since):
// then there is nothing to present, the window still shows that picture.
bool RendererEnd();
// The window's picture was lost or changed outside the renderer (exposed, resized): the next
// frame is drawn whatever it holds.
void RendererForgetShown();
// The batch of the current render (valid between RendererBegin and RendererEnd).
Batch& RenderBatch();

// Queues `image` for texture creation at the next RendererBegin.
void QueueTexture(Image* image);
// The picture is about to be freed: it leaves the queue, and its texture (if it has one yet) is
// deleted at the next RendererBegin.
void RetireTexture(Image* image);

}  // namespace platform::gl
