# Writes a sprite of the game (a JSON list of vector shapes) as an SVG icon: the same shapes on a
# rounded sky tile. Run as: cmake -DSPRITE=in.json -DSVG=out.svg -P sprite_to_svg.cmake
# Circles, ellipses, plain rectangles and polygons are drawn; flat colours and linear gradients.

file(READ "${SPRITE}" sprite)
string(JSON count LENGTH "${sprite}" shapes)
math(EXPR last "${count} - 1")

# The sprite's units are about one across with y up; the icon spans -0.75..0.75 with y down.
set(body "")
set(defs "")
foreach(i RANGE ${last})
    string(JSON shape GET "${sprite}" shapes ${i})
    string(JSON type GET "${shape}" type)
    string(JSON gradient ERROR_VARIABLE noGradient GET "${shape}" gradient)
    if(noGradient)
        string(JSON fill GET "${shape}" color)
    else()
        string(JSON x1 GET "${gradient}" from 0)
        string(JSON y1 GET "${gradient}" from 1)
        string(JSON x2 GET "${gradient}" to 0)
        string(JSON y2 GET "${gradient}" to 1)
        string(JSON c1 GET "${gradient}" colors 0)
        string(JSON c2 GET "${gradient}" colors 1)
        string(APPEND defs "<linearGradient id=\"g${i}\" gradientUnits=\"userSpaceOnUse\" "
               "x1=\"${x1}\" y1=\"${y1}\" x2=\"${x2}\" y2=\"${y2}\">"
               "<stop offset=\"0\" stop-color=\"${c1}\"/><stop offset=\"1\" stop-color=\"${c2}\"/>"
               "</linearGradient>\n")
        set(fill "url(#g${i})")
    endif()
    string(JSON cx ERROR_VARIABLE noCenter GET "${shape}" center 0)
    string(JSON cy ERROR_VARIABLE noCenter GET "${shape}" center 1)
    if(noCenter)
        set(cx 0)
        set(cy 0)
    endif()
    if(type STREQUAL "circle")
        string(JSON r GET "${shape}" radius)
        string(APPEND body "<circle cx=\"${cx}\" cy=\"${cy}\" r=\"${r}\" fill=\"${fill}\"/>\n")
    elseif(type STREQUAL "ellipse")
        string(JSON rx GET "${shape}" radii 0)
        string(JSON ry GET "${shape}" radii 1)
        string(APPEND body
               "<ellipse cx=\"${cx}\" cy=\"${cy}\" rx=\"${rx}\" ry=\"${ry}\" fill=\"${fill}\"/>\n")
    elseif(type STREQUAL "rect")
        # A unit square moved and stretched: CMake has no arithmetic on decimals.
        string(JSON w GET "${shape}" size 0)
        string(JSON h GET "${shape}" size 1)
        string(APPEND body "<rect x=\"-0.5\" y=\"-0.5\" width=\"1\" height=\"1\" "
               "transform=\"translate(${cx} ${cy}) scale(${w} ${h})\" fill=\"${fill}\"/>\n")
    elseif(type STREQUAL "polygon")
        string(JSON n LENGTH "${shape}" points)
        math(EXPR lastPoint "${n} - 1")
        set(points "")
        foreach(k RANGE ${lastPoint})
            string(JSON px GET "${shape}" points ${k} 0)
            string(JSON py GET "${shape}" points ${k} 1)
            string(APPEND points "${px},${py} ")
        endforeach()
        string(APPEND body "<polygon points=\"${points}\" fill=\"${fill}\"/>\n")
    else()
        message(FATAL_ERROR "${SPRITE}: the icon cannot draw a '${type}' shape")
    endif()
endforeach()

file(WRITE "${SVG}"
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
     "viewBox=\"-0.75 -0.75 1.5 1.5\">\n<defs>\n${defs}</defs>\n"
     "<rect x=\"-0.75\" y=\"-0.75\" width=\"1.5\" height=\"1.5\" rx=\"0.25\" fill=\"#8fd3f4\"/>\n"
     "<g transform=\"scale(1 -1)\">\n${body}</g>\n</svg>\n")
