# Splits the instructions of a callgrind profile into the part spent in OpenGL
# and its driver and the rest, the program's own work.
#
# Input: a callgrind output file (events: Ir). Output: one line
#   total=<collected> gl=<in OpenGL and the driver> own=<collected - gl>
# "gl" is the sum of the inclusive costs of every call made from the
# program's own objects (the benchmark executable, which holds the engine,
# and SDL2's library) into OpenGL: libGL, libGLX, libglapi, the DRI driver,
# and the entry stubs the GL dispatcher writes at run time (no object file,
# shown as "???"). Whatever OpenGL calls in turn (the C library, LLVM, X11,
# code the driver compiles) is inside those inclusive costs; what the
# program calls outside OpenGL (the C library, libm's sine and cosine, GLFW)
# stays in "own".
function named(s, table,    id, name) {
  # "(id) name" defines a compressed name, "(id)" refers back to it.
  if (match(s, /^\([0-9]+\)/)) {
    id = substr(s, 2, RLENGTH - 2); name = substr(s, RLENGTH + 2)
    if (name != "") table[id] = name
    return table[id]
  }
  return s
}
function isgl(o) {
  return o == "???" || o ~ /\/(libGL|libGLX|libGLdispatch|libglapi|libgallium|libEGL)[^\/]*$|_dri\.so$/
}
function isown(o) { return o ~ /\/graphics_[a-z_]*bench$|\/libSDL2[^\/]*$/ }
/^summary:/ { total = $2 }
/^ob=/ { ob = named(substr($0, 4), objects); next }
# The callee's object, for the next calls= line only; absent means the caller's.
/^cob=/ { cob = named(substr($0, 5), objects); next }
/^calls=/ { incall = 1; callee = (cob != "" ? cob : ob); cob = ""; next }
incall { incall = 0; if (isown(ob) && isgl(callee)) gl += $NF; next }
END { printf "total=%d gl=%d own=%d\n", total, gl, total - gl }
