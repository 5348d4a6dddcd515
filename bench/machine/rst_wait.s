; A program that waits for its frame in a jump to itself at 0x0018, reached
; by RST 18h: a little work a frame (256 bytes to video memory, a tone),
; then the wait, which the frame interrupt leaves by returning past the RST.
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld a,0x60
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        jp main

        .org 0x18
wait:   jp wait

        .org 0x38
        push af
        in a,(0xbf)
        pop af
        inc sp                  ; the return into the wait
        inc sp
        ei
        ret

        .org 0x66
        retn

        .org 0x100
main:   ei
        ld a,0x00
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        ld b,0
fill:   out (0xbe),a
        inc a
        djnz fill
        and 0x0f
        or 0x80
        out (0x7f),a
        rst 0x18
        jr main
