# Makes icon-192.png and icon-512.png in OUT_DIR from the first picture in SOURCE_DIR, centred on
# the board's colour (ImageMagick).
file(GLOB pictures ${SOURCE_DIR}/*.png)
list(SORT pictures)
list(LENGTH pictures count)
if(count EQUAL 0)
  message(FATAL_ERROR "no picture in ${SOURCE_DIR} to make the icons from")
endif()
list(GET pictures 0 picture)
find_program(CONVERT convert REQUIRED)
file(MAKE_DIRECTORY ${OUT_DIR})
foreach(size 192 512)
  math(EXPR inner "${size} * 3 / 4")
  execute_process(
    COMMAND ${CONVERT} ${picture} -resize ${inner}x${inner} -background "#1c2c24" -gravity center
            -extent ${size}x${size} -strip -define png:exclude-chunks=date,time
            ${OUT_DIR}/icon-${size}.png
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make icon-${size}.png from ${picture}")
  endif()
endforeach()
