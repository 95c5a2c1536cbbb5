# Makes the page's icons in OUT_DIR from the first picture in SOURCE_DIR, centred on the board's
# colour (ImageMagick): icon-192.png and icon-512.png with the picture at 3/4 of the side, the
# apple-touch-icon.png (180, the size phones without an install prompt ask for), and the
# maskable icon-maskable-192.png and icon-maskable-512.png, where a launcher may cut everything
# outside the centred circle of 4/5 of the side: the whole picture, corners and the level badge
# included, fits inside it at 11/20 of the side (its diagonal 0.78 of the side). Each is then made
# as small as it can be without a visible change by SHRINK_PNG (tools/web/shrink_png.sh).
file(GLOB pictures ${SOURCE_DIR}/*.png)
list(SORT pictures)
list(LENGTH pictures count)
if(count EQUAL 0)
  message(FATAL_ERROR "no picture in ${SOURCE_DIR} to make the icons from")
endif()
list(GET pictures 0 picture)
find_program(CONVERT convert REQUIRED)
file(MAKE_DIRECTORY ${OUT_DIR})
set(work ${OUT_DIR}/.icons-work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
foreach(icon "icon-192:192:3:4" "icon-512:512:3:4" "apple-touch-icon:180:3:4"
             "icon-maskable-192:192:11:20" "icon-maskable-512:512:11:20")
  string(REPLACE ":" ";" parts ${icon})
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(GET parts 2 num)
  list(GET parts 3 den)
  math(EXPR inner "${size} * ${num} / ${den}")
  execute_process(
    COMMAND ${CONVERT} ${picture} -resize ${inner}x${inner} -background "#1c2c24" -gravity center
            -extent ${size}x${size} -strip -define png:exclude-chunks=date,time
            ${work}/${name}.png
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make ${name}.png from ${picture}")
  endif()
  execute_process(COMMAND ${SHRINK_PNG} ${work}/${name}.png ${OUT_DIR}/${name}.png ${work}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make ${name}.png smaller")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
