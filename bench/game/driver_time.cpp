/*
 * Swaps the GL dispatch pointers for wrappers that add the processor time of each call to one
 * running total. Switching on saves each real pointer and puts a wrapper in its slot; switching
 * off puts the saved pointers back. The total is kept across switches, so a caller measures a
 * stretch by subtracting two readings of it.
 */
#include "driver_time.h"

#include <epoxy/gl.h>
#include <time.h>

#include <type_traits>
#include <utility>

// Each entry point of the dispatch is a pointer that the engine's calls go through; a timed one replaces it and calls
// what it pointed to. An entry point not yet resolved would be timed only until its first call, which writes the
// pointer again.

namespace quorvel::bench {
namespace {

// A plain double without a lock, so the timed calls must not run on two threads at once.
double spent = 0;

template <auto* Slot, class Function = std::remove_cvref_t<decltype(*Slot)>>
struct Timed;

// Matching on the pointer's type yields the result and argument types, so that Call has the exact
// signature its slot expects. The slot itself is a template argument, so entry points of the same
// signature, such as glEnable and glDisable, still keep a `real` each.
template <auto* Slot, class Result, class... Arguments>
struct Timed<Slot, Result (*)(Arguments...)> {
  // Null while the wrapper is not installed, which Install uses as its flag.
  static inline Result (*real)(Arguments...) = nullptr;

  static Result Call(Arguments... arguments) {
    const double start = ThreadSeconds();
    // A void result cannot be held in a variable while the clock is read, hence the two branches.
    if constexpr (std::is_void_v<Result>) {
      real(arguments...);
      spent += ThreadSeconds() - start;
    } else {
      Result result = real(arguments...);
      spent += ThreadSeconds() - start;
      return result;
    }
  }

  static void Install(bool on) {
    // A second switching on would save Call itself as `real`, and the next GL call would recurse
    // without end; a switching off with nothing saved would write null into the slot.
    if (on == (real != nullptr)) return;
    if (on) real = *Slot;
    *Slot = on ? &Call : std::exchange(real, nullptr);
  }
};

}  // namespace

void TimeDriverCalls(bool on) {
// The operand of ## is not macro-expanded first, so glClear becomes epoxy_glClear even though the
// epoxy header defines glClear as a macro.
#define QUORVEL_TIMED(name) Timed<&epoxy_##name>::Install(on);
  // Every GL function that the engine calls.
  QUORVEL_TIMED(glActiveTexture)
  QUORVEL_TIMED(glAttachShader)
  QUORVEL_TIMED(glBindBuffer)
  QUORVEL_TIMED(glBindBufferBase)
  QUORVEL_TIMED(glBindFramebuffer)
  QUORVEL_TIMED(glBindTexture)
  QUORVEL_TIMED(glBindVertexArray)
  QUORVEL_TIMED(glBlendEquation)
  QUORVEL_TIMED(glBlendFuncSeparate)
  QUORVEL_TIMED(glBlitFramebuffer)
  QUORVEL_TIMED(glBufferData)
  QUORVEL_TIMED(glBufferSubData)
  QUORVEL_TIMED(glClear)
  QUORVEL_TIMED(glClearColor)
  QUORVEL_TIMED(glColorMask)
  QUORVEL_TIMED(glCompileShader)
  QUORVEL_TIMED(glCreateProgram)
  QUORVEL_TIMED(glCreateShader)
  QUORVEL_TIMED(glCullFace)
  QUORVEL_TIMED(glDeleteBuffers)
  QUORVEL_TIMED(glDeleteFramebuffers)
  QUORVEL_TIMED(glDeleteProgram)
  QUORVEL_TIMED(glDeleteShader)
  QUORVEL_TIMED(glDeleteTextures)
  QUORVEL_TIMED(glDeleteVertexArrays)
  QUORVEL_TIMED(glDepthFunc)
  QUORVEL_TIMED(glDepthMask)
  QUORVEL_TIMED(glDisable)
  QUORVEL_TIMED(glDisableVertexAttribArray)
  QUORVEL_TIMED(glDrawBuffers)
  QUORVEL_TIMED(glDrawElements)
  QUORVEL_TIMED(glEnable)
  QUORVEL_TIMED(glEnableVertexAttribArray)
  QUORVEL_TIMED(glFramebufferTexture2D)
  QUORVEL_TIMED(glFrontFace)
  QUORVEL_TIMED(glGenBuffers)
  QUORVEL_TIMED(glGenFramebuffers)
  QUORVEL_TIMED(glGenTextures)
  QUORVEL_TIMED(glGenVertexArrays)
  QUORVEL_TIMED(glGenerateMipmap)
  QUORVEL_TIMED(glGetActiveUniform)
  QUORVEL_TIMED(glGetProgramiv)
  QUORVEL_TIMED(glGetString)
  QUORVEL_TIMED(glGetUniformLocation)
  QUORVEL_TIMED(glInvalidateFramebuffer)
  QUORVEL_TIMED(glLinkProgram)
  QUORVEL_TIMED(glMapBufferRange)
  QUORVEL_TIMED(glPixelStorei)
  QUORVEL_TIMED(glPolygonOffset)
  QUORVEL_TIMED(glReadPixels)
  QUORVEL_TIMED(glScissor)
  QUORVEL_TIMED(glShaderSource)
  QUORVEL_TIMED(glStencilFunc)
  QUORVEL_TIMED(glStencilMask)
  QUORVEL_TIMED(glStencilOp)
  QUORVEL_TIMED(glTexImage2D)
  QUORVEL_TIMED(glTexParameteri)
  QUORVEL_TIMED(glTexStorage2D)
  QUORVEL_TIMED(glUniform1fv)
  QUORVEL_TIMED(glUniform1i)
  QUORVEL_TIMED(glUniform2fv)
  QUORVEL_TIMED(glUniform3fv)
  QUORVEL_TIMED(glUniform4fv)
  QUORVEL_TIMED(glUniformMatrix4fv)
  QUORVEL_TIMED(glUnmapBuffer)
  QUORVEL_TIMED(glUseProgram)
  QUORVEL_TIMED(glVertexAttrib3f)
  QUORVEL_TIMED(glVertexAttrib4f)
  QUORVEL_TIMED(glVertexAttribPointer)
  QUORVEL_TIMED(glViewport)
#undef QUORVEL_TIMED
}

double DriverSeconds() { return spent; }

double ThreadSeconds() {
  // This clock stands still while the thread sleeps or waits. A reading of 2 s and 500,000,000 ns
  // becomes 2.5.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quorvel::bench
