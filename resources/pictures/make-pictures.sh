#!/usr/bin/env bash
# Draws the start-up logo and the promotional picture with ImageMagick 6 and the Liberation
# fonts, and renders the program's icon from glyphory-icon.svg with rsvg-convert (Debian:
# imagemagick, fonts-liberation, librsvg2-bin). The files are what the program ships; run this
# only to change them, then look at them before committing.
#
# The pictures are 250 x 250, the size of the window's client area, baseline JFIF with 2x2
# chroma subsampling; the qualities are tuned so that those files come out near 22 KB (logo)
# and 25 KB (promo). Each is drawn a second time at twice the size, logo@2x.jpg and
# promo@2x.jpg (500 x 500), for screens of device pixel ratio 2: the same drawing with every
# length doubled, so that it stays sharp there instead of being the small one stretched.
#
# The promo keeps its lower-right corner (about 160 x 30 pixels at 1x) empty and dark: the
# window draws its web address there in (255, 209, 87).
#
# The icon: glyphory-icon.png (256 x 256, the window's own icon and the largest installed one)
# and glyphory-icon-N.png for the smaller sizes of the desktop's icon theme.
set -euo pipefail

out=${1:-$(dirname "$0")}
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Quality and background grain per picture: what brings each near its size.
logo_quality=96 logo_grain=18
promo_quality=95 promo_grain=30

# The scale of the picture being drawn, 1 or 2; s N and f N give a length at that scale, s
# for whole pixels, f for fractions (blur radii).
scale=1
s() { echo $(($1 * scale)); }
f() { awk -v n="$1" -v k="$scale" 'BEGIN { printf "%g", n * k }'; }

# tile FILE LETTER VALUE SIZE: a cream letter tile with its point value, on transparency, with
# a soft shadow below and to the right. SIZE is in pixels at the current scale.
tile() {
    local file=$1 letter=$2 value=$3 size=$4
    local last=$((size - 1)) radius=$((size / 6))
    convert -size "${size}x${size}" xc:none \
        -fill '#e9d3a6' -draw "roundrectangle 0,0 $last,$last $radius,$radius" \
        -fill '#f7ead0' \
        -draw "roundrectangle $(s 1),$(s 1) $((last - $(s 2))),$((last - $(s 3))) $radius,$radius" \
        -fill '#3a2614' -font Liberation-Sans-Bold -pointsize $((size * 62 / 100)) \
        -gravity center -annotate "-$(s 2)-$(s 1)" "$letter" \
        -pointsize $((size * 26 / 100)) -gravity southeast -annotate "+$(s 3)+$(s 2)" "$value" \
        \( +clone -background black -shadow "60x$(f 1.5)+$(s 1)+$(s 2)" \) +swap \
        -background none -layers merge +repage "$file"
}

# row FILE SIZE GAP LETTER:VALUE...: tiles side by side; SIZE and GAP at 1x.
row() {
    local file=$1 size=$2 gap=$3
    shift 3
    local parts=() i=0 letter
    for letter in "$@"; do
        tile "$work/t$i.png" "${letter%%:*}" "${letter##*:}" "$(s "$size")"
        parts+=("$work/t$i.png")
        i=$((i + 1))
    done
    convert -background none "${parts[@]}" +smush "$(s $((gap - 4)))" "$file"
}

# A dark field from top to bottom with a faint grain, so that the gradient shows no bands;
# grain is the percentage of the noise's range kept.
background() {
    local file=$1 top=$2 bottom=$3 seed=$4 grain=$5
    local size
    size="$(s 250)x$(s 250)"
    convert -size "$size" gradient:"$top"-"$bottom" \
        \( -size "$size" -seed "$seed" xc:gray50 +noise Gaussian -colorspace gray \
           -blur "0x$(f 0.6)" +level $((50 - grain / 2))%,$((50 + grain / 2))% \) -compose softlight -composite "$file"
}

# The logo: the name in tiles on a two-tone field, the name again in type, the maker small.
logo() {
    local file=$1
    background "$work/logo-bg.png" '#1d3b5c' '#0c1626' 11 "$logo_grain"
    row "$work/glyph.png" 38 6 G:2 L:1 Y:4 P:3 H:4
    row "$work/ory.png" 38 6 O:1 R:1 Y:4
    convert "$work/logo-bg.png" \
        -fill '#ffffff18' -draw "circle $(s 125),$(s 112) $(s 125),$(s 2)" \
        "$work/glyph.png" -gravity north -geometry "+0+$(s 52)" -composite \
        "$work/ory.png" -gravity north -geometry "+0+$(s 98)" -composite \
        -fill '#ffd157' -font Liberation-Sans-Bold -pointsize "$(s 30)" -gravity north \
        -annotate "+0+$(s 150)" 'Glyphory' \
        -fill '#b9c9dc' -font Liberation-Sans -pointsize "$(s 12)" \
        -annotate "+0+$(s 188)" 'every word your rack can spell' \
        -fill '#8aa0b8' -font Liberation-Sans -pointsize "$(s 11)" -gravity south \
        -annotate "+0+$(s 12)" 'Brimvale Software' \
        -strip -sampling-factor 2x2 -interlace none -quality "$logo_quality" "$file"
}

# The promo: the tagline, a rack of tiles on its wooden ledge, words it spells, and a dark
# band along the bottom whose right part stays empty for the web address.
promo() {
    local file=$1
    background "$work/promo-bg.png" '#2a1c4a' '#0e0b1c' 23 "$promo_grain"
    row "$work/rack.png" 27 5 R:1 E:1 T:1 A:1 I:1 N:1 S:1
    convert -size "$(s 226)x$(s 14)" -seed 5 gradient:'#a8743e'-'#6b4420' \
        \( -size "$(s 226)x$(s 14)" xc:gray50 +noise Gaussian -colorspace gray \
           -motion-blur "0x$(s 12)+0" \) \
        -compose overlay -composite "$work/ledge.png"
    convert "$work/promo-bg.png" \
        -fill '#ffd157' -font Liberation-Sans-Bold -pointsize "$(s 22)" -gravity north \
        -annotate "+0+$(s 14)" 'Find every word' -annotate "+0+$(s 40)" 'your rack can spell' \
        "$work/rack.png" -gravity north -geometry "+0+$(s 86)" -composite \
        "$work/ledge.png" -gravity north -geometry "+0+$(s 114)" -composite \
        -fill '#e6ddf5' -font Liberation-Sans -pointsize "$(s 14)" \
        -annotate "+0+$(s 138)" 'retains  stainer  nastier' \
        -annotate "+0+$(s 158)" 'retinas  anestri  ratines' \
        -fill '#b7a9d6' -font Liberation-Sans-Italic -pointsize "$(s 12)" \
        -annotate "+0+$(s 184)" 'Type your letters. See every word, at once.' \
        -fill '#08060f' -draw "rectangle 0,$(s 220) $(($(s 250) - 1)),$(($(s 250) - 1))" \
        -fill '#6f6390' -font Liberation-Sans-Bold -pointsize "$(s 12)" -gravity southwest \
        -annotate "+$(s 8)+$(s 9)" 'Glyphory' \
        -strip -sampling-factor 2x2 -interlace none -quality "$promo_quality" "$file"
}

scale=1
logo "$out/logo.jpg"
promo "$out/promo.jpg"
scale=2
logo "$out/logo@2x.jpg"
promo "$out/promo@2x.jpg"

# The icon at every size the desktop's icon theme asks for. PNG files carry no time stamp or
# other varying chunk here, so a run that changes nothing leaves the files as they were.
icon() {
    local size=$1 file=$2
    rsvg-convert -w "$size" -h "$size" "$source_dir/glyphory-icon.svg" -o "$work/icon.png"
    convert "$work/icon.png" -strip -depth 8 "PNG32:$file"
}
icon 256 "$out/glyphory-icon.png"
for size in 16 24 32 48 64 128; do
    icon "$size" "$out/glyphory-icon-$size.png"
done
